// How soon the main window maps after the program starts, with the dead
// runs' records in the state folder and without: the recovery journal's pass
// at the start must not hold the window up.  Run under an X server (Xvfb):
//
//   xvfb-run -a -s "-screen 0 1280x900x24 -noreset" build/bin/start_bench PROGRAM WORKDIR [RECORDS] [RUNS]
//
// (-noreset: the server must outlive each start: the bench connects anew
// for each)
//
// Lays out two state folders under WORKDIR (one with RECORDS dead runs'
// records, 2,000 unless given, each listing a folder that is missing; one
// empty) and a settings folder, then starts PROGRAM RUNS times (10 unless
// given) with each state folder in turn, and prints the time from the start
// to the main window's mapping for each, and the medians.  The records stay
// (the folders they list are missing), so every start meets all of them.

#include "BenchSupport.h"

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

// The role of window `window`, or empty.
QByteArray RoleOf(xcb_connection_t* x, xcb_window_t window, xcb_atom_t role) {
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(x, xcb_get_property(x, 0, window, role, XCB_ATOM_STRING, 0, 64), nullptr);
    if (!reply) return {};
    const QByteArray text(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    std::free(reply);
    return text;
}

// Starts `program` with `state` as its state folder and `config` as its
// settings folder; the milliseconds until a window of role
// "FormMP3ScanningCentre" maps, or -1.
double TimeToMainWindow(const char* program, const QByteArray& state, const QByteArray& config) {
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) return -1;
    // The program started is given none of this connection.
    ::fcntl(xcb_get_file_descriptor(x), F_SETFD, FD_CLOEXEC);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, 14, "WM_WINDOW_ROLE"), nullptr);
    const xcb_atom_t role = atom ? atom->atom : XCB_NONE;
    std::free(atom);
    xcb_flush(x);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setenv("XDG_STATE_HOME", state.constData(), 1);
        ::setenv("XDG_CONFIG_HOME", config.constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::execl(program, program, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    double ms = -1;
    // A window may map before its role is set: the role of a mapped window
    // is read at its mapping and again whenever its properties change.
    const uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
    while (xcb_generic_event_t* event = xcb_wait_for_event(x)) {
        const uint8_t type = event->response_type & 0x7f;
        xcb_window_t window = XCB_NONE;
        if (type == XCB_MAP_NOTIFY) {
            window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &watch);
            xcb_flush(x);
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (change->atom == role) window = change->window;
        }
        std::free(event);
        if (window != XCB_NONE && RoleOf(x, window, role).startsWith("FormMP3ScanningCentre")) {
            ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    xcb_disconnect(x);
    return ms;
}

// The median of the starts that mapped the window (a lost connection to
// the server counts as none).
double MedianMapped(std::vector<double> v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](double ms) { return ms < 0; }), v.end());
    return Median(std::move(v));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM WORKDIR [RECORDS] [RUNS]\n", argv[0]);
        return 2;
    }
    const QByteArray work = WorkFolder(argv[2]);
    if (work.isEmpty()) return 1;
    const int records = argc > 3 ? std::atoi(argv[3]) : 2000;
    const int runs = argc > 4 ? std::atoi(argv[4]) : 10;
    const QByteArray withRecords = work + "/state-records";
    const QByteArray empty = WorkFolder((work + "/state-empty").constData());
    const QByteArray config = WorkFolder((work + "/config").constData());
    if (empty.isEmpty() || config.isEmpty()) return 1;
    // This process's records go to the folder that is to hold them.
    ::setenv("XDG_STATE_HOME", withRecords.constData(), 1);
    if (!RecordRunsOfMissingFolders(work, records)) return 1;
    // A first start makes the settings, whose first-run steps no later
    // start repeats.
    TimeToMainWindow(argv[1], empty, config);
    std::vector<double> with, without;
    for (int run = 0; run < runs; ++run) {
        without.push_back(TimeToMainWindow(argv[1], empty, config));
        with.push_back(TimeToMainWindow(argv[1], withRecords, config));
        std::printf("run %d: no records %.0f ms, %d records %.0f ms\n", run + 1, without.back(), records, with.back());
    }
    std::printf("median: no records %.0f ms, %d records %.0f ms (%.3fx)\n", MedianMapped(without), records,
                MedianMapped(with), MedianMapped(with) / MedianMapped(without));
    return 0;
}
