// System-wide shortcuts on X11: each accelerator is a passive key grab on the
// root window, taken on a display connection of our own whose events a
// listener thread reads. Requests from any thread use the connection under
// one lock; the listener holds it only while draining events, never while
// the handler runs, so a handler that waits for the main thread cannot block
// a registration made there.

#include "platform/global_shortcuts.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
// Xlib's macro would hide the program's own Status type.
#undef Status
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/accelerator.h"

namespace vindra::platform {

namespace {

// Xlib has one error handler for the whole process, which other libraries
// swap in and out around their own requests. Ours is put in place around each
// grab; it keeps the errors of the shortcut connection and passes every other
// one to the handler it replaced.
std::atomic<Display*> g_shortcut_display{nullptr};
std::atomic<XErrorHandler> g_previous_error_handler{nullptr};
int g_shortcut_error = Success;  // touched only under the connection's lock

int on_x_error(Display* display, XErrorEvent* event) {
  if (display == g_shortcut_display.load()) {
    if (g_shortcut_error == Success) g_shortcut_error = event->error_code;
    return 0;
  }
  XErrorHandler previous = g_previous_error_handler.load();
  return previous ? previous(display, event) : 0;
}

// Catches the errors of the requests made while it lives; they all reach the
// server by the time it ends.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    g_shortcut_error = Success;
    g_shortcut_display.store(display_);
    XErrorHandler previous = XSetErrorHandler(&on_x_error);
    if (previous != &on_x_error) g_previous_error_handler.store(previous);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(g_previous_error_handler.load());
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Waits for the server and answers the first error since the trap began.
  int error() {
    XSync(display_, False);
    return g_shortcut_error;
  }

 private:
  Display* display_;
};

// The modifier bit a key is mapped to, or `fallback` when it is not mapped.
unsigned modifier_mask_of(Display* display, KeySym keysym, unsigned fallback) {
  const KeyCode keycode = XKeysymToKeycode(display, keysym);
  XModifierKeymap* map = XGetModifierMapping(display);
  if (!map) return fallback;
  unsigned mask = 0;
  for (int modifier = 0; modifier < 8 && keycode != 0; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      if (map->modifiermap[modifier * map->max_keypermod + i] == keycode) mask = 1u << modifier;
    }
  }
  XFreeModifiermap(map);
  return mask ? mask : fallback;
}

struct Grab {
  KeyCode keycode = 0;
  unsigned modifiers = 0;
  auto operator<=>(const Grab&) const = default;
};

class Pipe {
 public:
  Pipe() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Pipe() {
    for (int fd : fds_) {
      if (fd >= 0) ::close(fd);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool ok() const { return fds_[0] >= 0; }
  int read_end() const { return fds_[0]; }
  void signal() const {
    const char byte = 1;
    (void)!::write(fds_[1], &byte, 1);
  }
  void drain() const {
    char buffer[64];
    while (::read(fds_[0], buffer, sizeof buffer) > 0) {
    }
  }

 private:
  int fds_[2];
};

// The shortcut connection: its grabs and its listener thread. The thread
// shares it, so that stopping never waits for a handler that is itself
// waiting (for the main thread, say, while the application shuts down).
class X11Shortcuts : public std::enable_shared_from_this<X11Shortcuts> {
 public:
  using Handler = GlobalShortcuts::Handler;

  X11Shortcuts(Display* display, Handler handler) : display_(display), handler_(std::move(handler)) {
    root_ = DefaultRootWindow(display_);
    alt_ = modifier_mask_of(display_, XK_Alt_L, Mod1Mask);
    super_ = modifier_mask_of(display_, XK_Super_L, Mod4Mask);
    // A shortcut must work whatever Caps, Num or Scroll Lock is set to, so
    // each grab is taken once per combination of those locks.
    const unsigned locks[] = {LockMask, modifier_mask_of(display_, XK_Num_Lock, Mod2Mask),
                              modifier_mask_of(display_, XK_Scroll_Lock, 0)};
    for (unsigned combination = 0; combination < 8; ++combination) {
      unsigned variant = 0;
      for (int bit = 0; bit < 3; ++bit) {
        if (combination & (1u << bit)) variant |= locks[bit];
      }
      bool known = false;
      for (unsigned existing : lock_variants_) known = known || existing == variant;
      if (!known) lock_variants_.push_back(variant);
    }
    // Held keys then repeat as presses only, which the listener folds into one.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
  }

  ~X11Shortcuts() { XCloseDisplay(display_); }

  X11Shortcuts(const X11Shortcuts&) = delete;
  X11Shortcuts& operator=(const X11Shortcuts&) = delete;

  bool start() {
    if (!wake_.ok()) return false;
    std::thread([self = shared_from_this()] { self->listen(); }).detach();
    return true;
  }

  void stop() {
    stopping_.store(true);
    wake_.signal();
  }

  Status grab(const std::string& accelerator) {
    Result<Accelerator> parsed = parse_accelerator(accelerator);
    if (!parsed) return make_error(parsed.error());

    std::lock_guard lock(mutex_);
    if (by_accelerator_.count(accelerator)) return {};
    const KeyCode keycode = XKeysymToKeycode(display_, parsed->keysym);
    if (keycode == 0) return make_error("the key of the accelerator \"" + accelerator + "\" is not on this keyboard");
    const Grab grab{keycode, x_modifiers(parsed->modifiers)};
    // The same keys under another spelling are already ours.
    if (holders_[grab] == 0) {
      if (Status taken = grab_variants(grab, accelerator); !taken) {
        holders_.erase(grab);
        return taken;
      }
    }
    ++holders_[grab];
    by_accelerator_.emplace(accelerator, grab);
    return {};
  }

  Status ungrab(const std::string& accelerator) {
    std::lock_guard lock(mutex_);
    auto it = by_accelerator_.find(accelerator);
    if (it == by_accelerator_.end()) return make_error("the accelerator \"" + accelerator + "\" is not registered");
    const Grab grab = it->second;
    by_accelerator_.erase(it);
    if (--holders_[grab] == 0) {
      holders_.erase(grab);
      {
        ErrorTrap trap(display_);
        for (unsigned variant : lock_variants_) XUngrabKey(display_, grab.keycode, grab.modifiers | variant, root_);
      }
      wake_.signal();
    }
    return {};
  }

  bool holds(const std::string& accelerator) const {
    std::lock_guard lock(mutex_);
    return by_accelerator_.count(accelerator) > 0;
  }

 private:
  unsigned x_modifiers(unsigned modifiers) const {
    unsigned mask = 0;
    if (modifiers & kModControl) mask |= ControlMask;
    if (modifiers & kModShift) mask |= ShiftMask;
    if (modifiers & kModAlt) mask |= alt_;
    if (modifiers & kModSuper) mask |= super_;
    return mask;
  }

  // Takes the grab in every lock variant; all or none. Called with the lock.
  Status grab_variants(const Grab& grab, const std::string& accelerator) {
    int error = Success;
    {
      ErrorTrap trap(display_);
      for (unsigned variant : lock_variants_) {
        XGrabKey(display_, grab.keycode, grab.modifiers | variant, root_, False, GrabModeAsync, GrabModeAsync);
      }
      error = trap.error();
      if (error != Success) {
        for (unsigned variant : lock_variants_) XUngrabKey(display_, grab.keycode, grab.modifiers | variant, root_);
      }
    }
    // XSync may have queued events the listener has not been told about.
    wake_.signal();
    if (error == BadAccess) {
      return make_error("the key combination \"" + accelerator + "\" is already taken by another program");
    }
    if (error != Success) {
      char text[256] = {};
      XGetErrorText(display_, error, text, sizeof text);
      return make_error("the X server refused the key combination \"" + accelerator + "\": " + text);
    }
    return {};
  }

  void listen() {
    while (!stopping_.load()) {
      pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_.read_end(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
      wake_.drain();
      std::vector<std::pair<std::string, ShortcutState>> fired;
      {
        std::lock_guard lock(mutex_);
        while (!stopping_.load() && XPending(display_) > 0) {
          XEvent event;
          XNextEvent(display_, &event);
          collect(event, fired);
        }
      }
      for (const auto& [accelerator, state] : fired) {
        if (stopping_.load()) return;
        if (handler_) handler_(accelerator, state);
      }
    }
  }

  // Called with the lock, on the listener thread.
  void collect(XEvent& event, std::vector<std::pair<std::string, ShortcutState>>& fired) {
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      return;
    }
    if (event.type != KeyPress && event.type != KeyRelease) return;
    const KeyCode keycode = static_cast<KeyCode>(event.xkey.keycode);
    if (event.type == KeyRelease) {
      // Matched by key alone: the modifiers may already be up.
      auto down = pressed_.find(keycode);
      if (down == pressed_.end()) return;
      fired.emplace_back(down->second, ShortcutState::Released);
      pressed_.erase(down);
      return;
    }
    if (pressed_.count(keycode)) return;  // a held key repeating
    const Grab grab{keycode, event.xkey.state & (ControlMask | ShiftMask | alt_ | super_)};
    for (const auto& [accelerator, held] : by_accelerator_) {
      if (held != grab) continue;
      pressed_.emplace(keycode, accelerator);
      fired.emplace_back(accelerator, ShortcutState::Pressed);
      return;
    }
  }

  Display* display_;
  Handler handler_;
  Window root_ = 0;
  unsigned alt_ = 0;
  unsigned super_ = 0;
  std::vector<unsigned> lock_variants_;

  mutable std::mutex mutex_;
  std::map<std::string, Grab> by_accelerator_;
  std::map<Grab, int> holders_;  // registered accelerators per grab
  std::map<KeyCode, std::string> pressed_;

  Pipe wake_;
  std::atomic<bool> stopping_{false};
};

}  // namespace

// Either a running connection or the reason there can be none.
class GlobalShortcuts::Backend {
 public:
  explicit Backend(std::string reason) : unavailable_(std::move(reason)) {}
  explicit Backend(std::shared_ptr<X11Shortcuts> connection) : connection_(std::move(connection)) {}
  ~Backend() { stop(); }
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  void stop() {
    if (connection_) connection_->stop();
  }
  Status grab(const std::string& accelerator) {
    return connection_ ? connection_->grab(accelerator) : Status(make_error(unavailable_));
  }
  Status ungrab(const std::string& accelerator) {
    return connection_ ? connection_->ungrab(accelerator) : Status(make_error(unavailable_));
  }
  bool holds(const std::string& accelerator) const { return connection_ && connection_->holds(accelerator); }

 private:
  std::string unavailable_;
  std::shared_ptr<X11Shortcuts> connection_;
};

namespace {

std::unique_ptr<GlobalShortcuts::Backend> open_backend(const GlobalShortcuts::Handler& handler) {
  using Backend = GlobalShortcuts::Backend;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* session = std::getenv("XDG_SESSION_TYPE");
  if ((wayland && *wayland) || (session && std::string_view(session) == "wayland")) {
    return std::make_unique<Backend>("system-wide shortcuts are not available in a Wayland session");
  }
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return std::make_unique<Backend>("system-wide shortcuts need an X11 display, and none is set");
  Display* display = XOpenDisplay(name);
  if (!display) return std::make_unique<Backend>(std::string("could not open the X display ") + name);
  auto connection = std::make_shared<X11Shortcuts>(display, handler);
  if (!connection->start()) return std::make_unique<Backend>("could not start the shortcut listener");
  return std::make_unique<Backend>(std::move(connection));
}

}  // namespace

GlobalShortcuts::GlobalShortcuts(Handler handler) : handler_(std::move(handler)) {}
GlobalShortcuts::~GlobalShortcuts() = default;

// A desktop without system-wide shortcuts does not stop the program: each
// registration then fails with the reason.
Status GlobalShortcuts::initialize(Application&) {
  if (!backend_) backend_ = open_backend(handler_);
  return {};
}

// No handler runs once the application is leaving its loop.
void GlobalShortcuts::application_exiting() {
  if (backend_) backend_->stop();
}

Status GlobalShortcuts::register_shortcut(const std::string& accelerator) {
  if (!backend_) return make_error("system-wide shortcuts are not running");
  return backend_->grab(accelerator);
}

Status GlobalShortcuts::unregister_shortcut(const std::string& accelerator) {
  if (!backend_) return make_error("system-wide shortcuts are not running");
  return backend_->ungrab(accelerator);
}

bool GlobalShortcuts::is_registered(const std::string& accelerator) const {
  return backend_ && backend_->holds(accelerator);
}

}  // namespace vindra::platform
