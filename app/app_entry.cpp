// The application library's exported entry point, called by the host program.
extern "C" __attribute__((visibility("default"))) int navro_app_main(int, char **)
{
    return 0;
}
