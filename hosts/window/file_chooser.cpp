// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/window/file_chooser.h"

#ifdef MAPEDIT_WITH_DBUS
#include <dbus/dbus.h>
#endif
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

#include "hosts/support/child_processes.h"

namespace mapedit {

namespace {

using Choice = KeySource::Choice;

// The longest that one wait for the bus or for a chooser's output blocks before the caller's
// `wait` gets its turn.
constexpr int WaitSliceMs = 30;
constexpr const char* DialogTitle = "Open a snapshot";
// A path is never longer; anything past it is no answer of a chooser.
constexpr std::size_t MaxAnswer = 1 << 16;

#ifdef MAPEDIT_WITH_DBUS
constexpr const char* PortalName = "org.freedesktop.portal.Desktop";
constexpr const char* PortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* ChooserInterface = "org.freedesktop.portal.FileChooser";
constexpr const char* RequestInterface = "org.freedesktop.portal.Request";
// Room for the portal to start when the bus starts it on demand.
constexpr auto PortalAnswerTime = std::chrono::seconds(25);

// --- The portal, over D-Bus. ----------------------------------------------------------------

struct BusClose {
  // A private connection has to be closed before its last reference goes; libdbus does not allow
  // the unref alone.
  void operator()(DBusConnection* bus) const {
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
  }
};
using Bus = std::unique_ptr<DBusConnection, BusClose>;

struct MessageUnref {
  void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// The session bus, only where one is known to run: asking libdbus for "the" session bus could
// start one of its own (autolaunch), which would outlive the editor.
Bus sessionBus() {
  // The address in the environment comes first, then the socket "bus" in the runtime folder, and
  // that one only if it exists as a socket. With neither there is no bus, and the caller goes on
  // without the portal.
  std::string address;
  if (const char* known = std::getenv("DBUS_SESSION_BUS_ADDRESS"); known && *known) {
    address = known;
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status;
    if (::stat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return nullptr;
    // An address gives some bytes a meaning of their own, so the path is escaped before it goes
    // into one. The escaped text belongs to libdbus's allocator, hence dbus_free.
    char* escaped = dbus_address_escape_value(socket.c_str());
    if (!escaped) return nullptr;
    address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
  } else {
    return nullptr;
  }
  DBusError error;
  dbus_error_init(&error);
  Bus bus(dbus_connection_open_private(address.c_str(), &error));
  if (bus) {
    // With this flag on, libdbus would end the whole process when the bus goes away. Off, the loss
    // shows as a failed read in askPortal.
    dbus_connection_set_exit_on_disconnect(bus.get(), FALSE);
    // A private connection is not registered by itself, and until it is, it has no unique name,
    // which requestPath needs.
    if (!dbus_bus_register(bus.get(), &error)) bus.reset();
  }
  dbus_error_free(&error);
  return bus;
}

// True when the portal has an owner on the bus now, or when the bus lists it among the names it
// can start. A failed call or a reply of another shape counts as no portal.
bool portalRuns(DBusConnection* bus) {
  DBusError error;
  dbus_error_init(&error);
  const bool owned = dbus_bus_name_has_owner(bus, PortalName, &error);
  dbus_error_free(&error);
  if (owned) return true;
  // Not running yet, but the bus starts it when asked.
  Message call(dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "ListActivatableNames"));
  if (!call) return false;
  Message reply(dbus_connection_send_with_reply_and_block(bus, call.get(), 5000, &error));
  dbus_error_free(&error);
  if (!reply) return false;
  DBusMessageIter args, names;
  if (!dbus_message_iter_init(reply.get(), &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
    return false;
  for (dbus_message_iter_recurse(&args, &names);
       dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING; dbus_message_iter_next(&names)) {
    const char* name = nullptr;
    dbus_message_iter_get_basic(&names, &name);
    if (std::string_view(name) == PortalName) return true;
  }
  return false;
}

// The request object the portal answers on: its path is made of our name on the bus and the
// token we give, so that we can listen before asking.
std::string requestPath(DBusConnection* bus, const std::string& token) {
  // For example ":1.42" with the token "mapedit77" gives a path that ends in
  // "/request/1_42/mapedit77": the colon goes and the dots become underscores, as an object path
  // allows no dots.
  std::string sender = dbus_bus_get_unique_name(bus);
  if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
  for (char& c : sender)
    if (c == '.') c = '_';
  return std::string(PortalPath) + "/request/" + sender + "/" + token;
}

// Passing an error makes dbus_bus_add_match wait for the bus's answer, so on true the rule is
// already in force and a call sent afterwards cannot be answered unheard.
bool listenForResponse(DBusConnection* bus, const std::string& path) {
  const std::string rule = "type='signal',interface='" + std::string(RequestInterface) +
                           "',member='Response',path='" + path + "'";
  DBusError error;
  dbus_error_init(&error);
  dbus_bus_add_match(bus, rule.c_str(), &error);
  const bool ok = !dbus_error_is_set(&error);
  dbus_error_free(&error);
  return ok;
}

// Adds one key and its variant to an open a{sv} array. `value` is the address of the value, so for
// a string it is the address of the char pointer. The containers must close from the inside out:
// the variant, then the entry.
void appendEntry(DBusMessageIter* dict, const char* key, int type, const char* signature,
                 const void* value) {
  DBusMessageIter entry, variant;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  dbus_message_iter_append_basic(&variant, type, value);
  dbus_message_iter_close_container(&entry, &variant);
  dbus_message_iter_close_container(dict, &entry);
}

// The arguments follow the portal's OpenFile order: parent window, title, options. The token has
// to be the one given to requestPath, or the answer comes on a path other than the one listened to
// first.
Message openFileCall(const std::string& parent, const std::string& token) {
  Message call(dbus_message_new_method_call(PortalName, PortalPath, ChooserInterface, "OpenFile"));
  if (!call) return nullptr;
  DBusMessageIter args, options;
  dbus_message_iter_init_append(call.get(), &args);
  const char* window = parent.c_str();
  const char* title = DialogTitle;
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &window);
  dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
  const char* handle = token.c_str();
  appendEntry(&options, "handle_token", DBUS_TYPE_STRING, "s", &handle);
  // libdbus reads a boolean as 32 bits, so this must be a dbus_bool_t and not a bool.
  const dbus_bool_t modal = TRUE;
  appendEntry(&options, "modal", DBUS_TYPE_BOOLEAN, "b", &modal);
  dbus_message_iter_close_container(&args, &options);
  return call;
}

// The first URI of a Response's results, when the user chose a file.
Choice readResponse(DBusMessage* response, std::string& path) {
  DBusMessageIter args, results;
  dbus_uint32_t code = 2;
  if (!dbus_message_iter_init(response, &args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
    return Choice::Cancelled;
  dbus_message_iter_get_basic(&args, &code);
  // Code 0 alone means that the user confirmed a choice; any other ends here, before the results
  // are looked at.
  if (code != 0 || !dbus_message_iter_next(&args) ||
      dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_ARRAY)
    return Choice::Cancelled;
  for (dbus_message_iter_recurse(&args, &results);
       dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY;
       dbus_message_iter_next(&results)) {
    // The results are walked as dictionary entries of a string and a variant, and only "uris" with
    // an array of strings is used. Each type is checked before it is read, so an entry of another
    // shape is passed over. A URI that names no local file is passed over too, and ends as
    // Cancelled.
    DBusMessageIter entry, variant, uris;
    dbus_message_iter_recurse(&results, &entry);
    if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    const char* key = nullptr;
    dbus_message_iter_get_basic(&entry, &key);
    if (std::string_view(key) != "uris" || !dbus_message_iter_next(&entry) ||
        dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
      continue;
    dbus_message_iter_recurse(&entry, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
    dbus_message_iter_recurse(&variant, &uris);
    if (dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
    const char* uri = nullptr;
    dbus_message_iter_get_basic(&uris, &uri);
    if (const auto file = pathOfFileUri(uri)) {
      path = *file;
      return Choice::Chosen;
    }
  }
  return Choice::Cancelled;
}

// Takes the dialog away when the editor no longer waits for it.
void closeRequest(DBusConnection* bus, const std::string& request) {
  Message call(
      dbus_message_new_method_call(PortalName, request.c_str(), RequestInterface, "Close"));
  if (!call) return;
  // No reply is awaited. The flush is needed because the caller drops the connection right after,
  // and the message could still be in its queue.
  dbus_connection_send(bus, call.get(), nullptr);
  dbus_connection_flush(bus);
}

// Nothing when no portal answers, so that another chooser can be tried.
std::optional<Choice> askPortal(const std::string& parent, const std::function<bool()>& wait,
                                std::string& path) {
  // The order matters: find the bus and the portal, listen on the expected path, and only then
  // send the call. Each failure up to here gives nothing, so that chooseSnapshot goes on to a
  // chooser program.
  const Bus bus = sessionBus();
  if (!bus || !portalRuns(bus.get())) return std::nullopt;
  const std::string token = "mapedit" + std::to_string(::getpid());
  std::string request = requestPath(bus.get(), token);
  if (!listenForResponse(bus.get(), request)) return std::nullopt;
  const Message call = openFileCall(parent, token);
  dbus_uint32_t serial = 0;
  if (!call || !dbus_connection_send(bus.get(), call.get(), &serial)) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + PortalAnswerTime;
  bool answered = false;
  for (;;) {
    // This also sends what is queued, the call included. It returns false once the connection is
    // lost, which counts as no answer from the portal.
    if (!dbus_connection_read_write(bus.get(), WaitSliceMs)) return std::nullopt;
    while (Message message{dbus_connection_pop_message(bus.get())}) {
      DBusMessage* m = message.get();
      // Two messages matter: the reply to the call, which names the request object, and the later
      // Response signal, which holds the choice. The signal is accepted on the current path even
      // if the reply has not been seen.
      if (!answered && dbus_message_get_reply_serial(m) == serial) {
        // An error reply means that this portal cannot show the dialog, so another chooser may be
        // tried.
        if (dbus_message_get_type(m) == DBUS_MESSAGE_TYPE_ERROR) return std::nullopt;
        const char* handle = nullptr;
        if (!dbus_message_get_args(m, nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID))
          return std::nullopt;
        // A portal older than the token's rule answers on a path of its own.
        if (request != handle) {
          request = handle;
          if (!listenForResponse(bus.get(), request)) return std::nullopt;
        }
        answered = true;
      } else if (dbus_message_is_signal(m, RequestInterface, "Response") &&
                 dbus_message_has_path(m, request.c_str())) {
        return readResponse(m, path);
      }
    }
    // The deadline covers only the reply to the call. Once the portal has answered, the user may
    // take as long as they like.
    if (!answered && std::chrono::steady_clock::now() > deadline) return std::nullopt;
    if (!wait()) {
      closeRequest(bus.get(), request);
      return Choice::Cancelled;
    }
  }
}

#else
// Without D-Bus in the build there is no portal, and chooseSnapshot goes straight to the chooser
// programs.
std::optional<Choice> askPortal(const std::string&, const std::function<bool()>&, std::string&) {
  return std::nullopt;
}
#endif

// --- A chooser program. -----------------------------------------------------------------------

// The program's path when it is an executable file in a folder of the PATH.
std::optional<std::string> onPath(const std::string& name) {
  const char* search = std::getenv("PATH");
  std::string_view folders = search ? search : "";
  while (!folders.empty()) {
    // Takes the folders one by one: "/a:/b" gives "/a" and leaves "/b", and the last one leaves
    // nothing, which ends the loop. Empty entries are skipped, so the current folder is not
    // searched by way of them.
    const std::size_t colon = folders.find(':');
    std::string folder(folders.substr(0, colon));
    folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + name;
    struct stat status;
    if (::stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return std::nullopt;
}

// Runs a chooser that prints the chosen path on its standard output and exits with 0.
Choice runChooser(const std::string& program, const std::vector<std::string>& args,
                  const std::function<bool()>& wait, std::string& path) {
  int out[2];
  // Close-on-exec keeps the pipe's own descriptors from leaking into programs started from here.
  if (::pipe2(out, O_CLOEXEC) != 0) return Choice::Cancelled;
  pid_t child = -1;
  // The child holds the write end from here on, so ours is closed at once; while it stayed open,
  // the read below would never see the end of the output.
  const int spawned = spawnChild(program, args, out[1], child);
  ::close(out[1]);
  std::string answer;
  if (spawned == 0) {
    for (;;) {
      pollfd ready{out[0], POLLIN, 0};
      const int polled = ::poll(&ready, 1, WaitSliceMs);
      if (polled < 0 && errno != EINTR) break;
      // A hang-up wakes the poll as data does, and the read then returns 0, which ends the loop.
      if (polled > 0) {
        char buffer[4096];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Output past the limit is still read, so that the child does not block on a full pipe,
        // but it is not kept. The size check at the end then refuses the answer.
        if (answer.size() < MaxAnswer) answer.append(buffer, static_cast<std::size_t>(got));
        continue;
      }
      if (!wait()) {
        ::kill(child, SIGTERM);
        // The child may handle the signal and still exit with 0, so what it printed is dropped as
        // well.
        answer.clear();
        break;
      }
    }
  }
  ::close(out[0]);
  int status = 0;
  if (spawned != 0) return Choice::Cancelled;
  // Every path with a started child comes through here, so that none is left as a zombie. A wait
  // broken by a signal is tried again.
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  // After the line ends at the tail are gone, a newline within means more than one line, and a
  // zero byte cannot be part of a path; neither is taken as a choice.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.empty() ||
      answer.size() >= MaxAnswer || answer.find('\0') != std::string::npos ||
      answer.find('\n') != std::string::npos)
    return Choice::Cancelled;
  path = answer;
  return Choice::Chosen;
}

// The value of one hex digit in either case, or -1 for any other character.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> pathOfFileUri(std::string_view uri) {
  constexpr std::string_view Scheme = "file://";
  if (!uri.starts_with(Scheme)) return std::nullopt;
  uri.remove_prefix(Scheme.size());
  // Only this machine's files: no host, or "localhost".
  if (uri.starts_with("localhost/")) uri.remove_prefix(9);
  if (!uri.starts_with('/')) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    if (uri[i] != '%') {
      path += uri[i];
      continue;
    }
    // Both digits must lie within the text, so "%4" at the end is refused. "%41" gives 4 * 16 + 1
    // = 65, the letter A. "%00" is refused because a zero byte would cut the path short in system
    // calls.
    const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(uri[i + 2]) : -1;
    if (low < 0 || (high == 0 && low == 0)) return std::nullopt;
    path += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return path;
}

// The first chooser that can be used decides: a cancelled portal dialog or a failed zenity is
// final, and the next one is not tried. `path` is written only when the result is Chosen.
KeySource::Choice chooseSnapshot(const std::string& parent, const std::function<bool()>& wait,
                                 std::string& path) {
  if (const auto answer = askPortal(parent, wait, path)) return *answer;
  if (const auto zenity = onPath("zenity"))
    return runChooser(
        *zenity, {"zenity", "--file-selection", std::string("--title=") + DialogTitle}, wait, path);
  if (const auto kdialog = onPath("kdialog"))
    return runChooser(*kdialog, {"kdialog", "--title", DialogTitle, "--getopenfilename", "."}, wait,
                      path);
  return Choice::NoChooser;
}

}  // namespace mapedit
