/* Launches one program on an X display and measures it as a player meets it: launch to window
 * mapped, launch to first non-black pixel, CPU over an idle span, peak memory.
 *
 * Usage: first_frame [-s SETTLE_S] [-i IDLE_S] [-p PRESENT_FILE] [-o SHOT.ppm] [-S SERVER_PID]
 *                    [-w WAIT_S] [-a ACTION | -A ACTION]... -- PROGRAM [ARGS...]
 * (-o keeps the first non-black frame seen, to check what was judged shown)
 * -S: a sound server's process, whose CPU over each span is given too (srv_pct).
 * -a: after the first span, for each ACTION in turn: runs it with sh -c (FF_PID: the program's
 *     process, FF_WINDOW: its window's id, DISPLAY as given), waits WAIT_S (default 4) and measures
 *     another span of IDLE_S; its fields are printed with the prefix aN_ (N from 1). The program
 *     must have reacted: its window's pixels after the wait differ from those just before the
 *     action, or the run ends there with aN_failed=1 aN_unchanged=1 (a key or click the program
 *     never saw would otherwise count as a span of its next screen).
 * -A: an action whose effect is not on the picture (a sound, or only a wait): not checked.
 * Prints one line of key=value pairs (times in ms, CPU in % of one core, memory in KiB):
 *   map_ms      launch -> a top-level window of at least 100 x 100 is viewable
 *   nonblack_ms launch -> that window's pixels on screen are not all black (root must be black:
 *               run Xvfb with -br)
 *   half_ms     launch -> the first look whose mean brightness is at least half that of the
 *               picture at SETTLE_S
 *   settled_ms  launch -> the window's last change before SETTLE_S, if it then stayed unchanged for
 *               a second (the start-up picture complete); -1 if it still changed
 *   present_ms  launch -> first SDL_UpdateWindowSurface, if first_frame_shim.so was preloaded and
 *               wrote PRESENT_FILE (CLOCK_MONOTONIC ns); -1 otherwise
 *   cpu_pct     utime + stime of the launched process from SETTLE_S to SETTLE_S + IDLE_S after launch
 *   run_pct     the same span from the scheduler's runtime of its threads, in ns (finer)
 *   wake_s      context switches a second over the span, voluntary and involuntary, summed over
 *               its threads (/proc/PID/task/TID/status; a thread that ended meanwhile is missed)
 *   srv_pct     with -S: the sound server's runtime over the span, in % of one core
 *   threads     its threads at the end
 *   hwm_kib     VmHWM of the launched process at the end
 *   kids, kids_hwm_kib, kids_cpu_pct  the same summed over its descendants (helpers it spawned)
 * The X display is polled every 2 ms until something shows, then every 10 ms until SETTLE_S; the window is read through shared memory so that polling
 * costs the server little. Build: cc -O2 -o first_frame first_frame.c -lX11 -lXext
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <dirent.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static void sleep_ms(double ms) {
  struct timespec ts = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}

static int ignore_x_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;  // windows come and go while we look at them
}

/* The first viewable top-level window of at least 100 x 100, or None. */
static Window find_window(Display* d, Window root, XWindowAttributes* out) {
  Window r, parent, *kids = NULL, found = None;
  unsigned n = 0;
  if (!XQueryTree(d, root, &r, &parent, &kids, &n)) return None;
  for (unsigned i = n; i-- > 0 && found == None;) {  // topmost first
    XWindowAttributes a = {0};
    if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && a.width >= 100 &&
        a.height >= 100) {
      found = kids[i];
      *out = a;
    }
  }
  if (kids) XFree(kids);
  return found;
}

static const char* shot_file;  // -o: where the first non-black frame goes, as a PPM

static void save_ppm(const XImage* img, int w, int h) {
  FILE* f = shot_file ? fopen(shot_file, "wb") : NULL;
  if (!f) return;
  fprintf(f, "P6\n%d %d\n255\n", w, h);
  for (int y = 0; y < h; ++y) {
    const unsigned* row = (const unsigned*)(img->data + (size_t)y * img->bytes_per_line);
    for (int x = 0; x < w; ++x) {
      unsigned char rgb[3] = {(unsigned char)(row[x] >> 16), (unsigned char)(row[x] >> 8), (unsigned char)row[x]};
      fwrite(rgb, 1, 3, f);
    }
  }
  fclose(f);
}

static const XImage* last_img;  // the last look, kept for -o
static int last_w, last_h;

/* A digest of the window's area of the screen, and whether it holds a pixel that is not black. */
static double last_mean;  // mean brightness of the last look, 0..255

static unsigned long long look_at(Display* d, Window root, const XWindowAttributes* a, int* nonblack) {
  static XImage* img;
  static XShmSegmentInfo shm;
  static int w, h;
  *nonblack = 0;
  int ww = a->width, wh = a->height;
  if (a->x + ww > DisplayWidth(d, DefaultScreen(d))) ww = DisplayWidth(d, DefaultScreen(d)) - a->x;
  if (a->y + wh > DisplayHeight(d, DefaultScreen(d))) wh = DisplayHeight(d, DefaultScreen(d)) - a->y;
  if (ww <= 0 || wh <= 0) return 0;
  if (!img || w != ww || h != wh) {
    if (img) {
      XShmDetach(d, &shm);
      XDestroyImage(img);
      shmdt(shm.shmaddr);
    }
    w = ww;
    h = wh;
    img = XShmCreateImage(d, DefaultVisual(d, DefaultScreen(d)), DefaultDepth(d, DefaultScreen(d)),
                          ZPixmap, NULL, &shm, w, h);
    shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * h, IPC_CREAT | 0600);
    shm.shmaddr = img->data = shmat(shm.shmid, NULL, 0);
    shm.readOnly = False;
    XShmAttach(d, &shm);
    shmctl(shm.shmid, IPC_RMID, NULL);
  }
  if (!XShmGetImage(d, root, img, a->x < 0 ? 0 : a->x, a->y < 0 ? 0 : a->y, AllPlanes)) return 0;
  unsigned long long hash = 1469598103934665603ULL ^ (unsigned)w ^ ((unsigned long long)h << 20);
  unsigned any = 0;
  unsigned long long sum = 0;
  for (int y = 0; y < h; ++y) {
    const unsigned* row = (const unsigned*)(img->data + (size_t)y * img->bytes_per_line);
    for (int x = 0; x < w; ++x) {
      any |= row[x] & 0xFFFFFF;
      sum += ((row[x] >> 16) & 255) * 2 + ((row[x] >> 8) & 255) * 5 + (row[x] & 255);  // luma, roughly
      hash = (hash ^ (row[x] & 0xFFFFFF)) * 1099511628211ULL;
    }
  }
  last_mean = (double)sum / 8 / ((double)w * h);
  *nonblack = any != 0;
  last_img = img, last_w = w, last_h = h;
  return hash;
}

/* The fields of /proc/PID/stat after the command's closing ")", or NULL. */
static const char* proc_stat(int pid, char* buf, size_t size) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/stat", pid);
  FILE* f = fopen(path, "r");
  if (!f) return NULL;
  size_t n = fread(buf, 1, size - 1, f);
  fclose(f);
  buf[n] = 0;
  char* p = strrchr(buf, ')');
  return p ? p + 2 : NULL;
}

static long long proc_ticks(int pid) {  // utime + stime
  char buf[2048];
  const char* p = proc_stat(pid, buf, sizeof buf);
  if (!p) return -1;
  unsigned long long ut = 0, st = 0;
  /* after ")": state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime */
  if (sscanf(p, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ut, &st) != 2) return -1;
  return (long long)(ut + st);
}

/* A count kept for each thread: read for thread tid of pid into *v; 0 when it cannot be read. */
typedef int (*thread_reader)(int pid, int tid, long long* v);

/* CPU time run (nanoseconds, /proc/PID/task/TID/schedstat): finer than utime + stime, which
 * count 10 ms ticks. */
static int read_runtime(int pid, int tid, long long* v) {
  char path[96];
  snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", pid, tid);
  FILE* f = fopen(path, "r");
  int ok = f && fscanf(f, "%lld", v) == 1;
  if (f) fclose(f);
  return ok;
}

/* Context switches, voluntary and involuntary (/proc/PID/task/TID/status). */
static int read_switches(int pid, int tid, long long* v) {
  char path[96], line[256];
  snprintf(path, sizeof path, "/proc/%d/task/%d/status", pid, tid);
  FILE* f = fopen(path, "r");
  if (!f) return 0;
  long long x;
  *v = 0;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "voluntary_ctxt_switches: %lld", &x) == 1 || sscanf(line, "nonvoluntary_ctxt_switches: %lld", &x) == 1)
      *v += x;
  fclose(f);
  return 1;
}

/* The count of each thread of pid now alive: fills tids[] and vals[], returns how many. */
static int thread_counts(int pid, thread_reader read, int* tids, long long* vals, int max) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/task", pid);
  DIR* dir = opendir(path);
  struct dirent* e;
  int n = 0;
  while (dir && (e = readdir(dir)) && n < max) {
    int tid = atoi(e->d_name);
    if (tid > 0 && read(pid, tid, &vals[n])) tids[n++] = tid;
  }
  if (dir) closedir(dir);
  return n;
}

/* The count over a span: threads alive at the end, less what each had at the start. */
static long long counts_since(int pid, thread_reader read, const int* tids0, const long long* vals0, int n0) {
  int tids[1024];
  long long vals[1024], sum = 0;
  int n = thread_counts(pid, read, tids, vals, 1024);
  for (int i = 0; i < n; ++i) {
    long long before = 0;
    for (int j = 0; j < n0; ++j)
      if (tids0[j] == tids[i]) before = vals0[j];
    sum += vals[i] - before;
  }
  return sum;
}

static int thread_runtimes(int pid, int* tids, long long* ns, int max) {
  return thread_counts(pid, read_runtime, tids, ns, max);
}
static long long runtime_since(int pid, const int* tids0, const long long* ns0, int n0) {
  return counts_since(pid, read_runtime, tids0, ns0, n0);
}
static int thread_switches(int pid, int* tids, long long* sw, int max) {
  return thread_counts(pid, read_switches, tids, sw, max);
}
static long long switches_since(int pid, const int* tids0, const long long* sw0, int n0) {
  return counts_since(pid, read_switches, tids0, sw0, n0);
}

static long proc_hwm(int pid);


/* One span of idle_s: the program's runtime, context switches and peak memory, and the sound
 * server's runtime; printed as PREFIXrun_pct= ... */
static void measure_span(int pid, int server, double idle_s, const char* prefix) {
  static int tids0[1024], stids0[1024], wtids0[1024];
  static long long ns0[1024], sns0[1024], sw0[1024];
  int n0 = thread_runtimes(pid, tids0, ns0, 1024);
  int w0 = thread_switches(pid, wtids0, sw0, 1024);
  int s0 = server > 0 ? thread_runtimes(server, stids0, sns0, 1024) : 0;
  double m0 = now_ms();
  sleep_ms(idle_s * 1000);
  long long run_ns = runtime_since(pid, tids0, ns0, n0);
  long long sw = switches_since(pid, wtids0, sw0, w0);
  long long srv_ns = server > 0 ? runtime_since(server, stids0, sns0, s0) : -1;
  double span_s = (now_ms() - m0) / 1000;
  printf(" %srun_pct=%.4f %swake_s=%.1f %ssrv_pct=%.4f %shwm_kib=%ld", prefix, run_ns / 1e7 / span_s, prefix,
         sw / span_s, prefix, srv_ns < 0 ? -1.0 : srv_ns / 1e7 / span_s, prefix, proc_hwm(pid));
}

static int proc_ppid(int pid) {
  char buf[2048];
  const char* p = proc_stat(pid, buf, sizeof buf);
  int ppid = -1;
  if (p) sscanf(p, "%*c %d", &ppid);
  return ppid;
}

static long proc_hwm(int pid) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", pid);
  FILE* f = fopen(path, "r");
  if (!f) return -1;
  long kib = -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %ld", &kib) == 1) break;
  fclose(f);
  return kib;
}

/* Descendants of root_pid now alive, into kids[]; returns how many. */
static int descendants(int root_pid, int* kids, int max) {
  int pids[4096], ppids[4096], n = 0, k = 0;
  DIR* dir = opendir("/proc");
  struct dirent* e;
  while (dir && (e = readdir(dir)) && n < 4096) {
    int pid = atoi(e->d_name);
    if (pid > 0) {
      pids[n] = pid;
      ppids[n++] = proc_ppid(pid);
    }
  }
  if (dir) closedir(dir);
  kids[k] = root_pid;
  for (int i = 0; i <= k && k < max - 1; ++i)  // breadth first from root_pid
    for (int j = 0; j < n; ++j)
      if (ppids[j] == kids[i] && k < max - 1) kids[++k] = pids[j];
  for (int i = 0; i < k; ++i) kids[i] = kids[i + 1];
  return k;
}

/* The window's pixels now, as a hash (0 when it cannot be read). */
static unsigned long long window_hash(Display* d, Window root) {
  XWindowAttributes a = {0};
  if (find_window(d, root, &a) == None) return 0;
  int nonblack;
  return look_at(d, root, &a, &nonblack);
}

int main(int argc, char** argv) {
  double settle_s = 4, idle_s = 10;
  const char* present_file = NULL;
  const char* actions[16];
  int checked[16];
  int n_actions = 0, server = 0;
  double wait_s = 4;
  int opt;
  while ((opt = getopt(argc, argv, "+s:i:p:o:S:w:a:A:")) != -1) {
    if (opt == 's') settle_s = atof(optarg);
    else if (opt == 'S') server = atoi(optarg);
    else if (opt == 'w') wait_s = atof(optarg);
    else if ((opt == 'a' || opt == 'A') && n_actions < 16) checked[n_actions] = opt == 'a', actions[n_actions++] = optarg;
    else if (opt == 'i') idle_s = atof(optarg);
    else if (opt == 'p') present_file = optarg;
    else if (opt == 'o') shot_file = optarg;
    else return 2;
  }
  if (optind >= argc) {
    fprintf(stderr, "usage: first_frame [-s S] [-i S] [-p FILE] [-o SHOT.ppm] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "first_frame: no X display\n");
    return 2;
  }
  XSetErrorHandler(ignore_x_errors);
  Window root = DefaultRootWindow(d);
  if (present_file) unlink(present_file);

  double t0 = now_ms();
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);
    dup2(2, 1);  // the program's chatter goes with our messages, not into our one line
    execvp(argv[optind], argv + optind);
    _exit(127);
  }
  setpgid(pid, pid);

  /* Until the settle point: watch the window appear, show something, and stop changing. */
  double map_ms = -1, nonblack_ms = -1, change_ms = -1;
  unsigned long long last = 0;
  static double look_t[100000], look_mean[100000];
  int looks = 0;
  Window win = None;
  while (now_ms() - t0 < settle_s * 1000) {
    XWindowAttributes a = {0};
    Window w = find_window(d, root, &a);
    if (w != None) {
      if (map_ms < 0) map_ms = now_ms() - t0;
      win = w;
      int nonblack;
      unsigned long long hash = look_at(d, root, &a, &nonblack);
      double t = now_ms() - t0;  // when this look was taken
      if (looks < 100000) look_t[looks] = t, look_mean[looks++] = last_mean;
      if (nonblack && nonblack_ms < 0) nonblack_ms = t, save_ppm(last_img, last_w, last_h);
      if (hash != last) change_ms = t, last = hash;
    }
    if (waitpid(pid, NULL, WNOHANG) == pid) {
      fprintf(stderr, "first_frame: %s ended early\n", argv[optind]);
      return 1;
    }
    sleep_ms(nonblack_ms < 0 ? 2 : 10);
  }
  /* Settled: the last change, if nothing changed in the second before the settle point. */
  double settled_ms = change_ms >= 0 && settle_s * 1000 - change_ms >= 1000 ? change_ms : -1;
  double half_ms = -1;
  for (int i = 0; i < looks && looks > 0 && look_mean[looks - 1] > 0; ++i)
    if (look_mean[i] >= look_mean[looks - 1] / 2) {
      half_ms = look_t[i];
      break;
    }

  double present_ms = -1;
  if (present_file) {
    FILE* f = fopen(present_file, "r");
    long long ns;
    if (f && fscanf(f, "%lld", &ns) == 1) present_ms = ns / 1e6 - t0;
    if (f) fclose(f);
  }

  int kids[256];
  int nk = descendants(pid, kids, 256);
  long long kt0[256];
  for (int i = 0; i < nk; ++i) kt0[i] = proc_ticks(kids[i]);
  int tids0[1024], wtids0[1024], stids0[1024];
  long long ns0[1024], sw0[1024], sns0[1024];
  int n0 = thread_runtimes(pid, tids0, ns0, 1024);
  int w0 = thread_switches(pid, wtids0, sw0, 1024);
  int s0 = server > 0 ? thread_runtimes(server, stids0, sns0, 1024) : 0;
  long long c0 = proc_ticks(pid);
  double m0 = now_ms();
  sleep_ms(idle_s * 1000);
  long long c1 = proc_ticks(pid);
  long long run_ns = runtime_since(pid, tids0, ns0, n0);
  long long sw = switches_since(pid, wtids0, sw0, w0);
  long long srv_ns = server > 0 ? runtime_since(server, stids0, sns0, s0) : -1;
  double span_s = (now_ms() - m0) / 1000;
  int threads = thread_runtimes(pid, tids0, ns0, 1024);
  long hwm = proc_hwm(pid);
  long kids_hwm = 0;
  long long kids_ticks = 0;
  for (int i = 0; i < nk; ++i) {
    long h = proc_hwm(kids[i]);
    long long t = proc_ticks(kids[i]);
    if (h > 0) kids_hwm += h;
    if (t >= 0 && kt0[i] >= 0) kids_ticks += t - kt0[i];
  }
  int alive = waitpid(pid, NULL, WNOHANG) == 0;
  double tick = (double)sysconf(_SC_CLK_TCK);
  printf("map_ms=%.1f nonblack_ms=%.1f half_ms=%.1f settled_ms=%.1f present_ms=%.1f cpu_pct=%.2f run_pct=%.4f "
         "wake_s=%.1f srv_pct=%.4f threads=%d hwm_kib=%ld kids=%d kids_hwm_kib=%ld kids_cpu_pct=%.2f alive=%d",
         map_ms, nonblack_ms, half_ms, settled_ms, present_ms, alive ? (c1 - c0) / tick / span_s * 100 : -1.0,
         alive ? run_ns / 1e7 / span_s : -1.0, alive ? sw / span_s : -1.0,
         srv_ns < 0 ? -1.0 : srv_ns / 1e7 / span_s, threads, hwm, nk, kids_hwm,
         kids_ticks / tick / span_s * 100, alive);
  fflush(stdout);

  /* The actions, each followed by a span of its own. */
  char env_pid[32], env_win[32];
  snprintf(env_pid, sizeof env_pid, "%d", (int)pid);
  snprintf(env_win, sizeof env_win, "%lu", (unsigned long)win);
  setenv("FF_PID", env_pid, 1);
  setenv("FF_WINDOW", env_win, 1);
  for (int i = 0; i < n_actions && alive; ++i) {
    char cmd[4096];
    snprintf(cmd, sizeof cmd, "(%s) 1>&2", actions[i]);  // its output stays off our one line
    unsigned long long before = window_hash(d, root);
    int rc = system(cmd);
    char prefix[16];
    snprintf(prefix, sizeof prefix, "a%d_", i + 1);
    sleep_ms(wait_s * 1000);
    alive = waitpid(pid, NULL, WNOHANG) == 0;
    if (rc != 0 || !alive) {
      printf(" %sfailed=1", prefix);
      break;
    }
    if (checked[i] && (before == 0 || window_hash(d, root) == before)) {
      printf(" %sfailed=1 %sunchanged=1", prefix, prefix);
      break;
    }
    measure_span(pid, server, idle_s, prefix);
    fflush(stdout);
  }

  /* End what we started: the process group, then any descendant that left it. */
  nk = descendants(pid, kids, 256);
  kill(-pid, SIGTERM);
  for (int i = 0; i < nk; ++i) kill(kids[i], SIGTERM);
  for (int i = 0; i < 100 && waitpid(pid, NULL, WNOHANG) == 0; ++i) sleep_ms(20);
  kill(-pid, SIGKILL);
  for (int i = 0; i < nk; ++i) kill(kids[i], SIGKILL);
  waitpid(pid, NULL, 0);

  printf("\n");
  XCloseDisplay(d);
  return 0;
}
