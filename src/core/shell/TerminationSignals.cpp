/*
 * Turns SIGINT and SIGTERM on Unix, and console Ctrl+C, Ctrl+Break and close events on Windows,
 * into a request recorded in one atomic int that the program polls through requested(). On Unix
 * each signal also writes a byte to a non-blocking pipe, so an event loop can wake on
 * wakeDescriptor() and then call drainWake(). Nothing is recorded before claim(), and
 * ignoreFromNowOn() replaces the handlers once the work is done.
 */
#include "TerminationSignals.h"

#include <QtGlobal>
#include <atomic>

#ifdef Q_OS_UNIX
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tcepi::shell::termination {

namespace {

// Written from a signal handler: lock-free atomics only.
std::atomic<int> g_request{0};
static_assert(std::atomic<int>::is_always_lock_free);

#ifdef Q_OS_UNIX
int g_wake[2] = {-1, -1};

void onSignal(int number) {
    g_request.store(number);
    if (g_wake[1] >= 0) {
        const char byte = 1;
        // A full pipe already wakes its reader: a lost byte loses nothing.
        [[maybe_unused]] const ssize_t written = ::write(g_wake[1], &byte, 1);
    }
}

void handle(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the signal interrupts resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}
#endif

#ifdef Q_OS_WIN
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT) {
        // Plus one so that CTRL_C_EVENT, which is zero, is not read as no request; requestName
        // reports every such value as Ctrl+C.
        g_request.store(int(event) + 1);
        return TRUE;
    }
    return FALSE;
}
#endif

} // namespace

void claim() {
#ifdef Q_OS_UNIX
    // The pipe is made only once, however often claim() runs; non-blocking ends keep the handler
    // and drainWake from hanging, and close-on-exec keeps them out of child processes.
    if (g_wake[0] < 0 && ::pipe(g_wake) == 0) {
        for (const int descriptor : g_wake) {
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) | O_NONBLOCK);
            ::fcntl(descriptor, F_SETFD, FD_CLOEXEC);
        }
    }
    handle(onSignal);
#endif
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
#endif
}

void ignoreFromNowOn() {
#ifdef Q_OS_UNIX
    handle(SIG_IGN);
#endif
#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(nullptr, TRUE);
#endif
}

bool requested() {
    return g_request.load() != 0;
}

QString requestName() {
    const int request = g_request.load();
#ifdef Q_OS_UNIX
    if (request == SIGTERM)
        return QStringLiteral("SIGTERM");
    if (request == SIGINT)
        return QStringLiteral("SIGINT");
#endif
    if (request == -1)
        return QStringLiteral("SIGTERM");
    return request == 0 ? QString() : QStringLiteral("Ctrl+C");
}

int wakeDescriptor() {
#ifdef Q_OS_UNIX
    return g_wake[0];
#else
    return -1;
#endif
}

void drainWake() {
#ifdef Q_OS_UNIX
    char bytes[64];
    while (g_wake[0] >= 0 && ::read(g_wake[0], bytes, sizeof bytes) > 0) {
    }
#endif
}

void reset() {
    g_request.store(0);
}

void simulate() {
    g_request.store(-1);
}

} // namespace tcepi::shell::termination
