#pragma once

// For test programs that draw with OpenGL: include in exactly one source file of the program.
//
// Under AddressSanitizer, libraries stay loaded until the program ends (dlclose does nothing).
// LeakSanitizer looks for leaks at exit, after the X connection has closed; by then the OpenGL
// stack (libGLX_mesa.so and Mesa's driver, swrast_dri.so here) has unloaded itself together with
// the globals that still point at what it allocated, and those blocks would show up as leaks of an
// "<unknown module>" that no suppression can name. Kept loaded, they stay reachable through those
// globals, as they are in a program that never closes its display. Child processes (the stand-in,
// ffmpeg, the web engine's helpers) are not affected.

#if defined(__SANITIZE_ADDRESS__)
#define NAVRO_KEEP_LIBRARIES_LOADED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NAVRO_KEEP_LIBRARIES_LOADED 1
#endif
#endif

#ifdef NAVRO_KEEP_LIBRARIES_LOADED
extern "C" int dlclose(void *) noexcept
{
    return 0;
}
#endif
