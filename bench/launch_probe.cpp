// SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Times one launch of a windowed program from outside the process, as the X
// server sees it, and reads its peak resident memory.
//
//   launch_probe [--settle-ms N] [--timeout-ms N] -- program [args...]
//
// Before starting the program the probe watches the root window: structure
// events of its children (which top-level window gets mapped) and, through
// the DAMAGE extension, every change of screen contents. With no window
// manager a program's top-level window is a child of the root, and Qt
// creates its windows with no background, so the server itself draws nothing
// into them: the first damage inside the mapped window is the program's own
// first paint reaching the screen.
//
// Prints one line of key=value fields:
//   map_ms    program start (just before fork) to the MapNotify of its window
//   paint_ms  program start to the first damage inside that window
//   cpu_ms    CPU time of all the program's threads when the paint was seen
//             (less sensitive than paint_ms to other load on the machine)
//   hwm_kib   VmHWM (peak resident set) after the settle time
//   rss_kib   VmRSS at the same moment
//   width, height  size of the mapped window
// The program is then sent SIGTERM (SIGKILL if it lingers) and reaped.
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "launch_probe: %s\n", what);
    std::exit(2);
}

// A field of /proc/<pid>/status in KiB, or -1.
long statusKiB(pid_t pid, const char* field) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, prefix.size(), prefix) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// Run time of every thread of the process so far, in ms (schedstat is in ns,
// unlike the 10 ms ticks of /proc/<pid>/stat).
double cpuMs(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid) + "/task";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(base.c_str()), closedir);
    if (!dir) return -1;
    double ns = 0;
    while (dirent* e = readdir(dir.get())) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(base + "/" + e->d_name + "/schedstat");
        double run = 0;
        if (in >> run) ns += run;
    }
    return ns / 1e6;
}

bool intersects(const xcb_rectangle_t& a, int x, int y, int w, int h) {
    return a.x < x + w && x < a.x + a.width && a.y < y + h && y < a.y + a.height;
}

}  // namespace

int main(int argc, char** argv) {
    int settleMs = 300;
    int timeoutMs = 20000;
    int i = 1;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--settle-ms") && i + 1 < argc) settleMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--timeout-ms") && i + 1 < argc) timeoutMs = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--")) { ++i; break; }
        else break;
    }
    if (i >= argc) fail("usage: launch_probe [--settle-ms N] [--timeout-ms N] -- program [args...]");

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) fail("cannot connect to the X display");
    const xcb_query_extension_reply_t* damageExt = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damageExt || !damageExt->present) fail("the X server has no DAMAGE extension");
    free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));

    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_damage_damage_t damage = xcb_generate_id(c);
    xcb_damage_create(c, damage, root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    // A round trip: both subscriptions are in force before the program starts.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const double start = nowMs();
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        execvp(argv[i], argv + i);
        std::perror("launch_probe: exec");
        _exit(127);
    }

    xcb_window_t target = XCB_NONE;
    int tx = 0, ty = 0, tw = 0, th = 0;
    double mapMs = -1, paintMs = -1, cpu = -1;
    pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (paintMs < 0) {
        const double left = timeoutMs - (nowMs() - start);
        if (left <= 0) break;
        if (waitpid(pid, nullptr, WNOHANG) == pid) fail("the program ended before its first paint");
        poll(&pfd, 1, static_cast<int>(left < 50 ? left : 50));
        while (xcb_generic_event_t* ev = xcb_poll_for_event(c)) {
            const double t = nowMs() - start;
            const uint8_t type = ev->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && target == XCB_NONE) {
                auto* m = reinterpret_cast<xcb_map_notify_event_t*>(ev);
                if (m->event == root && !m->override_redirect) {
                    target = m->window;
                    mapMs = t;
                    auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, target), nullptr);
                    if (g) {
                        tx = g->x, ty = g->y, tw = g->width, th = g->height;
                        free(g);
                    }
                }
            } else if (type == XCB_CONFIGURE_NOTIFY && target != XCB_NONE) {
                auto* cf = reinterpret_cast<xcb_configure_notify_event_t*>(ev);
                if (cf->window == target) tx = cf->x, ty = cf->y, tw = cf->width, th = cf->height;
            } else if (type == damageExt->first_event + XCB_DAMAGE_NOTIFY && target != XCB_NONE && paintMs < 0) {
                auto* d = reinterpret_cast<xcb_damage_notify_event_t*>(ev);
                if (intersects(d->area, tx, ty, tw, th)) {
                    paintMs = t;
                    cpu = cpuMs(pid);
                }
            }
            free(ev);
        }
        if (xcb_connection_has_error(c)) fail("lost the X connection");
    }

    if (paintMs >= 0) usleep(static_cast<useconds_t>(settleMs) * 1000);
    const long hwm = statusKiB(pid, "VmHWM");
    const long rss = statusKiB(pid, "VmRSS");
    kill(pid, SIGTERM);
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited == 2000) kill(pid, SIGKILL);
        usleep(10000);
    }
    xcb_disconnect(c);
    if (paintMs < 0) fail("no window was painted before the timeout");

    std::printf("map_ms=%.3f paint_ms=%.3f cpu_ms=%.3f hwm_kib=%ld rss_kib=%ld width=%d height=%d\n", mapMs,
                paintMs, cpu, hwm, rss, tw, th);
    return 0;
}
