/*
 * Starts a file as a detached program. launchFile calls whatever launcher() holds, which is
 * systemLaunch unless replaced. systemLaunch first sets the file's mode through an open
 * descriptor, then spawns it with posix_spawn using the settings SpawnSettings prepares. Each step
 * answers an error number, 0 for success, and the first nonzero one is returned without the later
 * step.
 */
#include "framework/FileLauncher.h"

#include "framework/FolderItem.h"
#include "framework/Replaceable.h"

#include <QByteArray>
#include <QFile>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace framework {
namespace {

// Through the open file, so that a link put in its place is never what changes.
int makeOwnerExecutable(const QByteArray& path) {
    const int descriptor = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    // O_NOFOLLOW makes open fail with ELOOP when the last path component is a symbolic link, and
    // that case is answered as EACCES.
    if (descriptor < 0)
        return errno == ELOOP ? EACCES : errno;
    struct stat status {};
    int error = 0;
    // fstat checks the descriptor already opened, so the type test and fchmod act on the same
    // file; S_IRWXU leaves mode 0700.
    if (::fstat(descriptor, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = EACCES;
    else if (::fchmod(descriptor, S_IRWXU) != 0)
        error = errno;
    ::close(descriptor);
    return error;
}

// Every resource of the spawn in one place, released whatever happens.
class SpawnSettings final {
public:
    SpawnSettings() {
        posix_spawnattr_init(&m_attributes);
        posix_spawn_file_actions_init(&m_actions);
        sigset_t signalSet;
        // The empty mask starts the child with no signal blocked, whatever this thread blocks; the
        // full set then resets every signal to its default action.
        sigemptyset(&signalSet);
        posix_spawnattr_setsigmask(&m_attributes, &signalSet);
        sigfillset(&signalSet);
        posix_spawnattr_setsigdefault(&m_attributes, &signalSet);
        posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK |
                                                    POSIX_SPAWN_SETSIGDEF);
        // Closes every descriptor above 2 in the child, leaving only the standard three open.
        posix_spawn_file_actions_addclosefrom_np(&m_actions, STDERR_FILENO + 1);
    }
    ~SpawnSettings() {
        posix_spawn_file_actions_destroy(&m_actions);
        posix_spawnattr_destroy(&m_attributes);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawnattr_t* attributes() const { return &m_attributes; }
    const posix_spawn_file_actions_t* actions() const { return &m_actions; }

private:
    posix_spawnattr_t m_attributes;
    posix_spawn_file_actions_t m_actions;
};

// posix_spawn reports a failed exec with its error number, which a start through QProcess
// keeps to itself.
int startDetached(const QByteArray& path) {
    const SpawnSettings settings;
    QByteArray program = path;
    // The argument vector needs writable char pointers, so the path is copied; it is the only
    // argument and also argv[0].
    char* arguments[] = {program.data(), nullptr};
    pid_t child = 0;
    return ::posix_spawn(&child, path.constData(), settings.actions(), settings.attributes(),
                         arguments, environ);
}

int systemLaunch(const FolderItem& file) {
    const QByteArray path = QFile::encodeName(file.path());
    if (const int error = makeOwnerExecutable(path))
        return error;
    return startDetached(path);
}

Replaceable<int(const FolderItem&)>& launcher() {
    static Replaceable<int(const FolderItem&)> s_launcher(&systemLaunch);
    return s_launcher;
}

} // namespace

int launchFile(const FolderItem& file) {
    return launcher()(file);
}

void setFileLauncher(FileLauncher newLauncher) {
    launcher().replace(std::move(newLauncher));
}

} // namespace framework
