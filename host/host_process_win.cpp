// Windows: the debug console and COM for the UI thread.
#include "host/host_process.h"

#include <cstdio>
#include <io.h>
#include <iostream>
#include <objbase.h>
#include <windows.h>

namespace navro::host {

namespace {

void attachDebugConsole()
{
    if (!AllocConsole())
        return;
    FILE *unused = nullptr;
    if (freopen_s(&unused, "CONOUT$", "w", stdout))
        _dup2(_fileno(stdout), 1);
    if (freopen_s(&unused, "CONOUT$", "w", stderr))
        _dup2(_fileno(stdout), 2);
    std::ios::sync_with_stdio();
}

} // namespace

void prepareHostProcess()
{
    // The parent's console is tried first; the debugger is asked about only when that fails, so a
    // start from a terminal opens no second console.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && IsDebuggerPresent())
        attachDebugConsole();
    // COM is set up per thread: call this and finishHostProcess on the same one.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

void finishHostProcess()
{
    CoUninitialize();
}

void releaseFreedMemory()
{
    // Covers the process's default heap only.
    HeapCompact(GetProcessHeap(), 0);
}

void keepFreedBlocksForReuse() { }

} // namespace navro::host
