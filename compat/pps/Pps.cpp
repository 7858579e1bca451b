/*
 * Maps PPS objects onto ordinary files and FIFOs, and reads and writes their "name:encoding:value"
 * lines. pps_open places a /pps/ path below the root and registers the descriptor in gObjects,
 * where the other descriptor calls look it up; a path ending in "/control" is a channel, anything
 * else a plain file. Channel input from the FIFO and from the record's own pipe collects in
 * pending, and pps_read hands it out one change at a time. Channel writes go to a ".out" file
 * instead. Termination signals use the same pipe, so the main loop reads them as an exit message.
 */
#include "compat/pps/Pps.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "compat/pps/Navigator.h"
#include "runtime/trace/Log.h"

namespace {

constexpr int kMaxObjects = 32;
constexpr size_t kPathCapacity = 1024;
constexpr size_t kChannelBufferCapacity = 8192;

// One slot of the descriptor table, free while fd is negative. pps_open and pps_close change it
// under gObjectsMutex and with termination signals blocked in their thread.
struct ObjectRecord {
    volatile int fd = -1;  // read by the signal handler
    // Channels: a pipe of the process's own that changes made inside the program (signals, window events) go
    // through, so they reach this program and never a peer that shares the FIFO.
    volatile int injectRead = -1;
    volatile int injectWrite = -1;
    bool channel = false;
    char path[kPathCapacity] = {};
    char outPath[kPathCapacity] = {};
    // Plain objects: what the descriptor saw at its last read.
    bool everRead = false;
    struct timespec mtime = {};
    off_t size = 0;
    ino_t inode = 0;
    // Channels: bytes taken from the FIFO but not yet handed out as a change.
    char pending[kChannelBufferCapacity] = {};
    size_t pendingLength = 0;
};

ObjectRecord gObjects[kMaxObjects];
// Guards gObjects. pps_channel_inject scans the table without it, because it runs in a signal
// handler, which may have interrupted the very thread that holds the lock.
std::recursive_mutex gObjectsMutex;

char gRoot[kPathCapacity];
std::once_flag gRootOnce;
// The root was made for this process alone (no QUORVANE_PPS_ROOT): it is removed when the process ends.
bool gOwnRoot = false;
// A forked child inherits gOwnRoot as true; comparing its pid with this one keeps it from deleting
// its parent's files.
pid_t gRootOwner = 0;
// The files this process made below its own root, for a removal that must be safe in a signal handler.
char gMadeFiles[kMaxObjects * 2][kPathCapacity];
volatile sig_atomic_t gMadeFileCount = 0;

// Creates the path one prefix at a time by cutting the copy at each slash. "/a/b" gives "/a" at i
// = 2 and "/a/b" at i = 4, where the terminator stands. Starting at 1 skips the leading slash,
// which would leave an empty path. Entries that already exist are accepted.
bool MakeDirectories(const char* path) {
    char buffer[kPathCapacity];
    size_t length = strlen(path);
    if (length == 0 || length >= sizeof(buffer)) return false;
    memcpy(buffer, path, length + 1);
    for (size_t i = 1; i <= length; ++i) {
        if (buffer[i] == '/' || buffer[i] == '\0') {
            char saved = buffer[i];
            buffer[i] = '\0';
            if (mkdir(buffer, 0700) != 0 && errno != EEXIST) return false;
            buffer[i] = saved;
        }
    }
    return true;
}

bool MakeParentDirectories(const char* path) {
    char buffer[kPathCapacity];
    size_t length = strlen(path);
    if (length >= sizeof(buffer)) return false;
    memcpy(buffer, path, length + 1);
    char* slash = strrchr(buffer, '/');
    // Without a folder part, or directly below "/", there is nothing to create.
    if (!slash || slash == buffer) return true;
    *slash = '\0';
    return MakeDirectories(buffer);
}

// Answers 0 whatever remove returned, since any other value would make nftw stop at the first
// entry that cannot be deleted.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    remove(path);
    return 0;
}

// Removes the made files and then every folder from theirs up to the root that is left empty. Only unlink and
// rmdir: safe in a signal handler.
void RemoveMadeFiles() {
    const size_t rootLength = strlen(gRoot);
    for (int i = 0; i < gMadeFileCount; ++i) {
        char* path = gMadeFiles[i];
        unlink(path);
        // With the root "/r", the file "/r/pps/x/control" is cut to "/r/pps/x", then "/r/pps",
        // then "/r", with an rmdir after each cut. The entry is shortened in place, so the list
        // serves for one removal.
        for (size_t length = strlen(path); length > rootLength;) {
            while (length > rootLength && path[length - 1] != '/') --length;
            if (length <= rootLength) break;
            path[--length] = '\0';  // the file's folder, then its parent
            // rmdir refuses a folder that still holds something, and then its parents cannot be
            // empty either.
            if (rmdir(path) != 0) break;
        }
    }
    rmdir(gRoot);
}

void RemoveOwnRoot() {
    if (!gOwnRoot || getpid() != gRootOwner) return;  // a forked child leaves its parent's channel alone
    RemoveMadeFiles();
    // Whatever peers added below it goes too: nothing else can reach this process's root once it is gone.
    nftw(gRoot, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void NoteMadeFile(const char* path) {
    // Files below a shared root are not noted, so they outlive the process. When the 64 slots are
    // full, a further path is left to the tree walk in RemoveOwnRoot.
    if (!gOwnRoot || gMadeFileCount >= static_cast<int>(kMaxObjects * 2)) return;
    // The ".out" path is noted at each open of its channel; without this check, reopening would
    // use up the slots.
    for (int i = 0; i < gMadeFileCount; ++i)
        if (strcmp(gMadeFiles[i], path) == 0) return;
    snprintf(gMadeFiles[gMadeFileCount], kPathCapacity, "%s", path);
    // The count rises after the slot is filled, so a handler that interrupts this function does
    // not walk a half-written path.
    gMadeFileCount = gMadeFileCount + 1;
}

// QUORVANE_PPS_ROOT when set (shared by every program started with it); else a root of this process's own below
// the runtime folder, so that two programs never read each other's navigator channel.
void InitRoot() {
    const char* root = getenv("QUORVANE_PPS_ROOT");
    int written;
    if (root && *root) {
        written = snprintf(gRoot, sizeof(gRoot), "%s", root);
    } else {
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        const unsigned pid = static_cast<unsigned>(getpid());
        if (runtime && *runtime)
            written = snprintf(gRoot, sizeof(gRoot), "%s/quorvane/%u", runtime, pid);
        else
            written = snprintf(gRoot, sizeof(gRoot), "/tmp/quorvane-%u/%u", static_cast<unsigned>(getuid()), pid);
        gOwnRoot = true;
        gRootOwner = getpid();
    }
    // snprintf answers the length it needed, so a value equal to the capacity already means a cut
    // path. The replacement is a root of this process's own even if the long path came from the
    // environment, hence the ownership set again below.
    if (written < 0 || static_cast<size_t>(written) >= sizeof(gRoot)) {
        Qel::Log::Error("pps: the PPS root path is too long; using /tmp/quorvane-%u", static_cast<unsigned>(getpid()));
        snprintf(gRoot, sizeof(gRoot), "/tmp/quorvane-%u", static_cast<unsigned>(getpid()));
        gOwnRoot = true;
        gRootOwner = getpid();
    }
    // "/tmp/q//" becomes "/tmp/q": the mapped paths bring their own leading slash, and
    // RemoveMadeFiles stops its climb by the root's length. A root of "/" is kept.
    size_t length = strlen(gRoot);
    while (length > 1 && gRoot[length - 1] == '/') gRoot[--length] = '\0';
    if (gOwnRoot) atexit(RemoveOwnRoot);
}

ObjectRecord* FindRecord(int fd) {
    // Free slots hold -1, so a caller passing the result of a failed open would otherwise be given
    // a free slot.
    if (fd < 0) return nullptr;
    for (ObjectRecord& record : gObjects)
        if (record.fd == fd) return &record;
    return nullptr;
}

bool EndsWith(const char* text, const char* suffix) {
    size_t a = strlen(text), b = strlen(suffix);
    return a >= b && memcmp(text + a - b, suffix, b) == 0;
}

// Moves whatever the channel's own pipe and then its FIFO hold into the record's pending bytes, without blocking.
void FillFromFifo(ObjectRecord& record) {
    // The process's own pipe is drained first, which puts an injected change ahead of peers' bytes
    // still in the FIFO, though behind those already pending.
    for (int source : {static_cast<int>(record.injectRead), static_cast<int>(record.fd)}) {
        // A full buffer also ends the loop; what remains stays in the pipe or FIFO until pps_read
        // has made room.
        while (source >= 0 && record.pendingLength < sizeof(record.pending)) {
            ssize_t n =
                read(source, record.pending + record.pendingLength, sizeof(record.pending) - record.pendingLength);
            if (n > 0) {
                record.pendingLength += static_cast<size_t>(n);
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            break;
        }
    }
}

// Termination signals held off while a channel's descriptors change, so that the handler never writes to one
// being closed.
class SignalsHeld {
public:
    // The mask belongs to the calling thread. The old one is saved and later restored as it was,
    // so a signal the caller had already blocked stays blocked.
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
        pthread_sigmask(SIG_BLOCK, &set, &mSaved);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &mSaved, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t mSaved;
};

// Decides whether pending bytes count as a change: line ends and blanks alone do not make a
// channel ready.
bool HasContent(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (text[i] != '\n' && text[i] != '\r' && text[i] != ' ' && text[i] != '\t') return true;
    return false;
}

// The length of the first change in the pending bytes and the number of bytes it consumes. A change is a run
// of lines starting at the front (empty lines in front are skipped by the caller); an empty line ends it, and an object
// line ("@...") or an attribute already present in the run starts the next one.
void SplitFirstChange(const char* text, size_t length, size_t* changeLength, size_t* consumed) {
    size_t position = 0;
    const size_t start = 0;
    // Points into the scanned text instead of copying it, which holds because the text does not
    // move before the function returns.
    struct Name {
        const char* text;
        size_t length;
    };
    Name names[kPpsDecoderMaxAttributes];
    int nameCount = 0;
    bool any = false;
    while (position < length) {
        size_t lineEnd = position;
        while (lineEnd < length && text[lineEnd] != '\n') ++lineEnd;
        size_t lineLength = lineEnd - position;
        // Lines may end in "\r\n", so a line holding only '\r' counts as empty as well.
        if (lineLength > 0 && text[position + lineLength - 1] == '\r') --lineLength;
        if (lineLength == 0) {
            // An empty line ends the change and is consumed with it.
            *changeLength = position - start;
            *consumed = lineEnd < length ? lineEnd + 1 : lineEnd;
            return;
        }
        const char* line = text + position;
        if (line[0] == '@') {
            // An object line at the front belongs to this change; one that follows other lines
            // opens the next.
            if (any) {
                *changeLength = position - start;
                *consumed = position;
                return;
            }
        } else {
            // Names are compared up to the first colon, so "msg::a" and "msg:n:1" count as the
            // same attribute. A line without a colon is compared whole.
            const char* colon = static_cast<const char*>(memchr(line, ':', lineLength));
            size_t nameLength = colon ? static_cast<size_t>(colon - line) : lineLength;
            for (int i = 0; i < nameCount; ++i) {
                if (names[i].length == nameLength && memcmp(names[i].text, line, nameLength) == 0) {
                    *changeLength = position - start;
                    *consumed = position;
                    return;
                }
            }
            if (nameCount < kPpsDecoderMaxAttributes) names[nameCount++] = {line, nameLength};
        }
        any = true;
        position = lineEnd < length ? lineEnd + 1 : lineEnd;
    }
    *changeLength = position - start;
    *consumed = position;
}

size_t LeadingEmptyLines(const char* text, size_t length) {
    size_t position = 0;
    while (position < length && (text[position] == '\n' || text[position] == '\r')) ++position;
    return position;
}

volatile sig_atomic_t gSignalsInstalled = 0;
// Set by the first termination signal, so that the second one skips the grace period.
volatile sig_atomic_t gExitRequested = 0;

// How long the main loop has to end the program cleanly after a termination signal.
constexpr unsigned kExitGraceSeconds = 3;

// _exit does not run atexit handlers, so RemoveOwnRoot never gets its turn here. The noted files
// are removed directly, with calls that a signal handler may make.
[[noreturn]] void EndNow() {
    if (gOwnRoot && getpid() == gRootOwner) RemoveMadeFiles();
    _exit(0);
}

void GraceExpired(int) {
    EndNow();
}

// A termination signal ends the process that received it, with status 0. The first one asks the main loop to
// exit through the navigator's exit message and gives it a few seconds; a second signal, the end of those
// seconds, or a process with no navigator channel open ends it at once.
void ExitSignalHandler(int) {
    // The handler may interrupt code between a failed call and its look at errno, so the value is
    // put back before returning.
    int savedErrno = errno;
    if (gExitRequested) EndNow();
    gExitRequested = 1;
    // No channel took the message, so no main loop will read it and waiting would gain nothing.
    if (pps_channel_inject("/navigator/control", "msg::exit\n") == 0) EndNow();
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = GraceExpired;
    sigemptyset(&action.sa_mask);
    // Installed before the alarm starts: SIGALRM's default action would kill the process without
    // removing its files and without exit status 0.
    sigaction(SIGALRM, &action, nullptr);
    alarm(kExitGraceSeconds);
    errno = savedErrno;
}

}  // namespace

const char* pps_root() {
    // The first caller fixes the root for the whole process; later changes to the environment have
    // no effect.
    std::call_once(gRootOnce, InitRoot);
    return gRoot;
}

bool pps_map_path(const char* ppsPath, char* buffer, size_t capacity) {
    if (!ppsPath || !buffer || capacity == 0) return false;
    // A ".." component would lead out of the root, so it is refused both inside ("/pps/../x") and
    // at the end ("/pps/x/..").
    if (strncmp(ppsPath, "/pps/", 5) != 0 || strstr(ppsPath, "/../") || EndsWith(ppsPath, "/..")) return false;
    int written = snprintf(buffer, capacity, "%s%s", pps_root(), ppsPath);
    // The "/pps" part is kept: with the root "/run/q", "/pps/a/control" becomes
    // "/run/q/pps/a/control". A result that does not fit the buffer answers false.
    return written >= 0 && static_cast<size_t>(written) < capacity;
}

int pps_open(const char* ppsPath, int oflags) {
    char path[kPathCapacity];
    if (!pps_map_path(ppsPath, path, sizeof(path))) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // The name alone decides the kind. A channel ignores oflags and gets its folders made; a plain
    // object is opened with the caller's flags, and its folder must already exist.
    bool channel = EndsWith(path, "/control");
    int fd;
    int inject[2] = {-1, -1};
    if (channel) {
        if (!MakeParentDirectories(path)) return -1;
        // Only a FIFO created here is noted for removal; one that was already there is used and
        // left in place.
        if (mkfifo(path, 0600) == 0)
            NoteMadeFile(path);
        else if (errno != EEXIST)
            return -1;
        // EEXIST may stand for a regular file or a folder, which could not act as a channel.
        struct stat info;
        if (stat(path, &info) != 0 || !S_ISFIFO(info.st_mode)) {
            errno = EINVAL;
            return -1;
        }
        // Read-write keeps a writer on the FIFO, so it never reports end of file between peers' writes.
        fd = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
        // The pipe is non-blocking at both ends: FillFromFifo reads until it is empty, and a
        // signal handler writing to it must not hang when it is full.
        if (fd >= 0 && pipe2(inject, O_NONBLOCK | O_CLOEXEC) != 0) {
            int savedErrno = errno;
            close(fd);
            errno = savedErrno;
            return -1;
        }
    } else {
        fd = open(path, oflags | O_CLOEXEC, 0600);
    }
    if (fd < 0) return -1;

    // Declared before the lock and therefore destroyed after it: a termination signal stays held
    // until the record is complete and the mutex released.
    SignalsHeld held;
    std::lock_guard<std::recursive_mutex> lock(gObjectsMutex);
    ObjectRecord* record = nullptr;
    for (ObjectRecord& candidate : gObjects) {
        if (candidate.fd < 0) {
            record = &candidate;
            break;
        }
    }
    if (!record) {
        close(fd);
        if (channel) {
            close(inject[0]);
            close(inject[1]);
        }
        errno = EMFILE;
        return -1;
    }
    record->channel = channel;
    record->injectRead = inject[0];
    record->injectWrite = inject[1];
    snprintf(record->path, sizeof(record->path), "%s", path);
    // A channel whose path leaves no room for ".out" still opens and can be read; the empty
    // outPath makes pps_write fail with ENAMETOOLONG.
    if (channel &&
        snprintf(record->outPath, sizeof(record->outPath), "%s.out", path) >= static_cast<int>(sizeof(record->outPath)))
        record->outPath[0] = '\0';
    if (channel && record->outPath[0]) NoteMadeFile(record->outPath);
    // The slot may have served an earlier object. With everRead false, ionotify reports a plain
    // object's existing content until it is first read.
    record->everRead = false;
    record->pendingLength = 0;
    record->size = 0;
    record->inode = 0;
    record->mtime = {};
    // Stored last, since a non-negative fd is what marks the slot as used for scans that do not
    // take the lock.
    record->fd = fd;
    // The handlers replace the default actions only once there is a navigator channel to carry the
    // exit message.
    if (channel && EndsWith(path, "/navigator/control")) pps_install_exit_signals();
    return fd;
}

ssize_t pps_read(int fd, void* buffer, size_t count) {
    std::lock_guard<std::recursive_mutex> lock(gObjectsMutex);
    ObjectRecord* record = FindRecord(fd);
    if (!record) {
        errno = EBADF;
        return -1;
    }
    if (count == 0) return 0;
    if (!record->channel) {
        // Taken before the content is read: if a peer writes in between, the file no longer
        // matches the recorded state and ionotify reports it again, instead of the change being
        // missed.
        struct stat info;
        if (fstat(fd, &info) != 0) return -1;
        size_t total = 0;
        while (total < count) {
            // Explicit offsets make each call start at the beginning of the file, so the caller
            // receives the object's whole state, up to count bytes, rather than what follows its
            // last read.
            ssize_t n = pread(fd, static_cast<char*>(buffer) + total, count - total, static_cast<off_t>(total));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return -1;
            if (n == 0) break;
            total += static_cast<size_t>(n);
        }
        record->everRead = true;
        record->mtime = info.st_mtim;
        record->size = info.st_size;
        record->inode = info.st_ino;
        return static_cast<ssize_t>(total);
    }
    FillFromFifo(*record);
    size_t skip = LeadingEmptyLines(record->pending, record->pendingLength);
    if (skip == record->pendingLength) {
        record->pendingLength = 0;
        return 0;
    }
    size_t changeLength = 0, consumed = 0;
    SplitFirstChange(record->pending + skip, record->pendingLength - skip, &changeLength, &consumed);
    // The split was counted from behind the skipped lines. For "\nmsg::a\n\n", skip is 1 and the
    // split consumes 8, so all 9 bytes leave the buffer.
    consumed += skip;
    // A change longer than count is cut, and its rest is dropped with it, so the next read begins
    // at a new change and not in the middle of this one.
    size_t copy = changeLength < count ? changeLength : count;
    memcpy(buffer, record->pending + skip, copy);
    memmove(record->pending, record->pending + consumed, record->pendingLength - consumed);
    record->pendingLength -= consumed;
    return static_cast<ssize_t>(copy);
}

ssize_t pps_write(int fd, const void* data, size_t count) {
    std::lock_guard<std::recursive_mutex> lock(gObjectsMutex);
    ObjectRecord* record = FindRecord(fd);
    if (!record) {
        errno = EBADF;
        return -1;
    }
    if (!record->channel) return write(fd, data, count);
    if (!record->outPath[0]) {
        errno = ENAMETOOLONG;
        return -1;
    }
    // The file is opened afresh for each message and appended to, so it is created again if a peer
    // has removed it since the last write.
    int out = open(record->outPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (out < 0) return -1;
    ssize_t written = write(out, data, count);
    int savedErrno = errno;
    close(out);
    // Only a message recorded in full is acted on. When no opener takes an "invoke", the write
    // fails although its text is already in the ".out" file.
    if (written == static_cast<ssize_t>(count) && EndsWith(record->path, "/navigator/control") &&
        pps_navigator_handle_program_message(static_cast<const char*>(data), count) < 0) {
        errno = ENOENT;
        return -1;
    }
    errno = savedErrno;
    return written;
}

int pps_close(int fd) {
    SignalsHeld held;
    {
        std::lock_guard<std::recursive_mutex> lock(gObjectsMutex);
        ObjectRecord* record = FindRecord(fd);
        if (record) {
            // The slot is freed before any descriptor is closed, so a scan without the lock passes
            // over it.
            record->fd = -1;
            record->pendingLength = 0;
            if (record->injectRead >= 0) close(record->injectRead);
            if (record->injectWrite >= 0) close(record->injectWrite);
            record->injectRead = -1;
            record->injectWrite = -1;
        }
    }
    // Comes after the record is cleared: once closed, the number can be given to another thread's
    // open, and a leftover record would then claim it. A descriptor without a record is closed as
    // well.
    return close(fd);
}

// Only answers whether input is there now: the condition bit if so, 0 if not. The event argument
// is ignored and nothing is armed, so a caller has to ask again.
int ionotify(int fd, int action, int flags, const struct sigevent*) {
    if (action != _NOTIFY_ACTION_POLL || !(flags & _NOTIFY_COND_INPUT)) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::recursive_mutex> lock(gObjectsMutex);
    ObjectRecord* record = FindRecord(fd);
    if (!record) {
        errno = EBADF;
        return -1;
    }
    if (record->channel) {
        if (HasContent(record->pending, record->pendingLength)) return _NOTIFY_COND_INPUT;
        FillFromFifo(*record);
        if (!HasContent(record->pending, record->pendingLength)) {
            record->pendingLength = 0;
            return 0;
        }
        return _NOTIFY_COND_INPUT;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) return -1;
    if (!record->everRead) return info.st_size > 0 ? _NOTIFY_COND_INPUT : 0;
    // A rewrite that keeps the length still shows in the modification time, which is compared down
    // to the nanoseconds.
    bool changed = info.st_size != record->size || info.st_ino != record->inode ||
                   info.st_mtim.tv_sec != record->mtime.tv_sec || info.st_mtim.tv_nsec != record->mtime.tv_nsec;
    return changed ? _NOTIFY_COND_INPUT : 0;
}

int pps_select(int nfds, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, struct timeval* timeout) {
    if (readSet) {
        std::lock_guard<std::recursive_mutex> lock(gObjectsMutex);
        fd_set ready;
        FD_ZERO(&ready);
        int count = 0;
        // Bytes already moved to pending are invisible to the kernel, so select could sleep
        // although a change is waiting. Such channels are answered at once; other descriptors are
        // left for a later call.
        for (ObjectRecord& record : gObjects) {
            if (record.fd >= 0 && record.fd < nfds && record.channel && FD_ISSET(record.fd, readSet) &&
                HasContent(record.pending, record.pendingLength)) {
                FD_SET(record.fd, &ready);
                ++count;
            }
        }
        if (count > 0) {
            *readSet = ready;
            if (writeSet) FD_ZERO(writeSet);
            if (errorSet) FD_ZERO(errorSet);
            return count;
        }
    }
    if (!readSet) return select(nfds, readSet, writeSet, errorSet, timeout);
    // A channel is also ready when its own pipe holds a change: wait on both, and answer for the channel.
    fd_set wanted = *readSet;
    // Leads from a pipe's read end back to its channel. Entries are filled only for pipes added to
    // the set, and only those are looked up.
    int channelOf[FD_SETSIZE];
    int width = nfds;
    {
        // Held while the pipes are collected but not during the wait, so that a sleeping caller
        // does not stop other threads' calls.
        std::lock_guard<std::recursive_mutex> lock(gObjectsMutex);
        for (ObjectRecord& record : gObjects) {
            int inject = record.injectRead;
            if (record.fd >= 0 && record.fd < nfds && record.channel && inject >= 0 && inject < FD_SETSIZE &&
                FD_ISSET(record.fd, &wanted)) {
                FD_SET(inject, readSet);
                channelOf[inject] = record.fd;
                if (inject + 1 > width) width = inject + 1;
            }
        }
    }
    if (width == nfds) return select(nfds, readSet, writeSet, errorSet, timeout);
    int total = select(width, readSet, writeSet, errorSet, timeout);
    if (total <= 0) {
        // After an error the sets still hold what was passed in, so the caller's set is restored
        // without the added pipes and can be used for a retry.
        if (total < 0) *readSet = wanted;
        return total;
    }
    fd_set ready;
    FD_ZERO(&ready);
    for (int fd = 0; fd < width; ++fd) {
        if (!FD_ISSET(fd, readSet)) continue;
        FD_SET(fd < nfds && FD_ISSET(fd, &wanted) ? fd : channelOf[fd], &ready);
    }
    *readSet = ready;
    // select's total can be too high after the mapping: a channel 5 ready through both its FIFO
    // and its pipe 9 was counted twice but sets one bit.
    int count = 0;
    for (int fd = 0; fd < nfds; ++fd)
        count += (FD_ISSET(fd, readSet) ? 1 : 0) + (writeSet && FD_ISSET(fd, writeSet) ? 1 : 0) +
                 (errorSet && FD_ISSET(fd, errorSet) ? 1 : 0);
    return count;
}

// Returns how many channels took the whole text. It is called from a signal handler, so it neither
// locks nor allocates, and a full pipe makes the write fail at once and leaves that channel
// uncounted.
int pps_channel_inject(const char* suffix, const char* text) {
    size_t length = strlen(text);
    int reached = 0;
    for (ObjectRecord& record : gObjects) {
        int fd = record.fd;
        int inject = record.injectWrite;
        if (fd >= 0 && inject >= 0 && record.channel && EndsWith(record.path, suffix)) {
            if (write(inject, text, length) == static_cast<ssize_t>(length)) ++reached;
        }
    }
    return reached;
}

void pps_install_exit_signals() {
    // Opening a second navigator channel leaves the handlers alone, including any that the program
    // has installed since.
    if (gSignalsInstalled) return;
    gSignalsInstalled = 1;
    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = ExitSignalHandler;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes resume by themselves, while select still returns with EINTR,
    // which gives the main loop its chance to look at the channel.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// Decoder

pps_decoder_error_t pps_decoder_initialize(pps_decoder_t* decoder, char* text) {
    if (!decoder) return PPS_DECODER_BAD_ARGUMENT;
    memset(decoder, 0, sizeof(*decoder));
    if (text) return pps_decoder_parse_pps_str(decoder, text);
    return PPS_DECODER_OK;
}

// Cuts the text in place and keeps pointers into it, so the text must stay alive and unchanged as
// long as the decoder is used. A malformed line is skipped and parsing goes on; the status names
// the last problem met, and the attributes found remain usable.
pps_decoder_error_t pps_decoder_parse_pps_str(pps_decoder_t* decoder, char* text) {
    if (!decoder || !text) return PPS_DECODER_BAD_ARGUMENT;
    decoder->objectName = nullptr;
    decoder->attributeCount = 0;
    decoder->depth = 0;
    decoder->truncated = false;
    pps_decoder_error_t status = PPS_DECODER_OK;
    char* line = text;
    while (*line) {
        char* end = strchr(line, '\n');
        char* next = end ? end + 1 : line + strlen(line);
        if (end) *end = '\0';
        size_t length = strlen(line);
        if (length > 0 && line[length - 1] == '\r') line[--length] = '\0';
        if (length == 0) {
            // blank line
        } else if (line[0] == '@') {
            // The first object line gives the name; attributes below later ones join the same
            // list.
            if (!decoder->objectName) decoder->objectName = line + 1;
        } else if (line[0] == '#' || line[0] == '[') {
            // comments and quality markers carry no attribute
        } else {
            char* firstColon = strchr(line, ':');
            // Only the first two colons separate fields, so "dat::a:b" has an empty encoding and
            // the value "a:b".
            char* secondColon = firstColon ? strchr(firstColon + 1, ':') : nullptr;
            if (!firstColon || !secondColon || firstColon == line) {
                status = PPS_DECODER_PARSE_ERROR;
            } else if (decoder->attributeCount >= kPpsDecoderMaxAttributes) {
                decoder->truncated = true;
                status = PPS_DECODER_NO_MEM;
            } else {
                *firstColon = '\0';
                *secondColon = '\0';
                pps_attribute_t& attribute = decoder->attributes[decoder->attributeCount++];
                attribute.name = line;
                attribute.encoding = firstColon + 1;
                attribute.value = secondColon + 1;
            }
        }
        line = next;
    }
    return status;
}

// Lookups find nothing until this has been called after a parse. There is a single level, so a
// second push is refused; a null name accepts whatever object was parsed.
pps_decoder_error_t pps_decoder_push(pps_decoder_t* decoder, const char* name) {
    if (!decoder) return PPS_DECODER_BAD_ARGUMENT;
    if (decoder->depth != 0) return PPS_DECODER_WRONG_TYPE;
    if (name && (!decoder->objectName || strcmp(name, decoder->objectName) != 0)) return PPS_DECODER_NOT_FOUND;
    decoder->depth = 1;
    return PPS_DECODER_OK;
}

pps_decoder_error_t pps_decoder_pop(pps_decoder_t* decoder) {
    if (!decoder) return PPS_DECODER_BAD_ARGUMENT;
    if (decoder->depth == 0) return PPS_DECODER_POP_AT_ROOT;
    decoder->depth = 0;
    return PPS_DECODER_OK;
}

static const pps_attribute_t* FindAttribute(const pps_decoder_t* decoder, const char* name) {
    if (!decoder || !name || decoder->depth != 1) return nullptr;
    // The last value of a repeated attribute is the object's current one.
    for (int i = decoder->attributeCount - 1; i >= 0; --i)
        if (strcmp(decoder->attributes[i].name, name) == 0) return &decoder->attributes[i];
    return nullptr;
}

pps_node_type_t pps_decoder_type(pps_decoder_t* decoder, const char* name) {
    const pps_attribute_t* attribute = FindAttribute(decoder, name);
    if (!attribute) return PPS_TYPE_NONE;
    if (attribute->encoding[0] == '\0') return PPS_TYPE_STRING;
    if (strcmp(attribute->encoding, "n") == 0) return PPS_TYPE_NUMBER;
    if (strcmp(attribute->encoding, "b") == 0) return PPS_TYPE_BOOL;
    if (strcmp(attribute->encoding, "json") == 0) return PPS_TYPE_OBJECT;
    return PPS_TYPE_UNKNOWN;
}

// Succeeds only for an attribute with an empty encoding. The result points into the parsed text
// and ends with it.
pps_decoder_error_t pps_decoder_get_string(pps_decoder_t* decoder, const char* name, const char** value) {
    if (!decoder || !name || !value) return PPS_DECODER_BAD_ARGUMENT;
    const pps_attribute_t* attribute = FindAttribute(decoder, name);
    if (!attribute) return PPS_DECODER_NOT_FOUND;
    if (attribute->encoding[0] != '\0') return PPS_DECODER_WRONG_TYPE;
    *value = attribute->value;
    return PPS_DECODER_OK;
}

pps_decoder_error_t pps_decoder_get_int(pps_decoder_t* decoder, const char* name, int* value) {
    if (!decoder || !name || !value) return PPS_DECODER_BAD_ARGUMENT;
    const pps_attribute_t* attribute = FindAttribute(decoder, name);
    if (!attribute) return PPS_DECODER_NOT_FOUND;
    // A number without an encoding is accepted too, so "x::5" and "x:n:5" both give 5.
    if (attribute->encoding[0] != '\0' && strcmp(attribute->encoding, "n") != 0) return PPS_DECODER_WRONG_TYPE;
    const char* text = attribute->value;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // be taken for a failure.
    errno = 0;
    char* end = nullptr;
    double number = strtod(text, &end);
    if (end == text || errno == ERANGE) return PPS_DECODER_CONVERSION_FAILED;
    while (*end == ' ' || *end == '\t') ++end;
    // number != number is true only for NaN. The range is tested before the cast because
    // converting a double that does not fit an int is undefined; a fraction is cut, so "2.9" gives
    // 2.
    if (*end != '\0' || number != number || number < -2147483648.0 || number > 2147483647.0)
        return PPS_DECODER_CONVERSION_FAILED;
    *value = static_cast<int>(number);
    return PPS_DECODER_OK;
}

pps_decoder_error_t pps_decoder_get_bool(pps_decoder_t* decoder, const char* name, bool* value) {
    if (!decoder || !name || !value) return PPS_DECODER_BAD_ARGUMENT;
    const pps_attribute_t* attribute = FindAttribute(decoder, name);
    if (!attribute) return PPS_DECODER_NOT_FOUND;
    // Unlike the integer getter, this one insists on the "b" encoding; a plain "true" string is
    // the wrong type. On any failure *value keeps its old content.
    if (strcmp(attribute->encoding, "b") != 0) return PPS_DECODER_WRONG_TYPE;
    if (strcmp(attribute->value, "true") == 0)
        *value = true;
    else if (strcmp(attribute->value, "false") == 0)
        *value = false;
    else
        return PPS_DECODER_CONVERSION_FAILED;
    return PPS_DECODER_OK;
}

void pps_decoder_cleanup(pps_decoder_t* decoder) {
    // The attributes are pointers into the caller's text, so there is no memory to free.
    if (decoder) memset(decoder, 0, sizeof(*decoder));
}

// ---------------------------------------------------------------------------------------------------------------
// Encoder

void pps_encoder_initialize(pps_encoder_t* encoder, bool json) {
    if (!encoder) return;
    encoder->length = 0;
    encoder->buffer[0] = '\0';
    encoder->json = json;
    encoder->overflow = false;
}

// A colon or line end would shift the fields for the reader, and a leading '@', '#' or '[' would
// make the decoder take the line for something other than an attribute.
static bool ValidName(const char* name) {
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (*p == ':' || *p == '\n' || *p == '\r') return false;
    return name[0] != '@' && name[0] != '#' && name[0] != '[';
}

static pps_encoder_error_t AddLine(pps_encoder_t* encoder, const char* name, const char* encoding, const char* value) {
    if (!encoder) return PPS_ENCODER_BAD_NAME;
    if (!ValidName(name)) return PPS_ENCODER_BAD_NAME;
    // A line end inside a value would start a new attribute in the reader's eyes.
    if (!value || strpbrk(value, "\n\r")) return PPS_ENCODER_BAD_VALUE;
    // The room includes the terminator, which snprintf's result does not. With 10 bytes left,
    // "a:n:12345\n" needs 10 plus the terminator and is refused.
    size_t room = sizeof(encoder->buffer) - encoder->length;
    int written = snprintf(encoder->buffer + encoder->length, room, "%s:%s:%s\n", name, encoding, value);
    if (written < 0 || static_cast<size_t>(written) >= room) {
        // Erases the partial line, so the buffer still ends with the last complete one. The
        // overflow flag stays set until a reset, even if a shorter line fits later.
        encoder->buffer[encoder->length] = '\0';
        encoder->overflow = true;
        return PPS_ENCODER_NO_MEM;
    }
    encoder->length += static_cast<size_t>(written);
    return PPS_ENCODER_OK;
}

pps_encoder_error_t pps_encoder_add_string(pps_encoder_t* encoder, const char* name, const char* value) {
    return AddLine(encoder, name, "", value);
}

pps_encoder_error_t pps_encoder_add_int(pps_encoder_t* encoder, const char* name, int value) {
    // The longest value, "-2147483648", takes 11 characters and a terminator.
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    return AddLine(encoder, name, "n", text);
}

pps_encoder_error_t pps_encoder_add_bool(pps_encoder_t* encoder, const char* name, bool value) {
    return AddLine(encoder, name, "b", value ? "true" : "false");
}

const char* pps_encoder_buffer(const pps_encoder_t* encoder) {
    return encoder ? encoder->buffer : nullptr;
}

int pps_encoder_length(const pps_encoder_t* encoder) {
    return encoder ? static_cast<int>(encoder->length) : 0;
}

// Empties the buffer for the next message but keeps the json setting.
void pps_encoder_reset(pps_encoder_t* encoder) {
    if (!encoder) return;
    encoder->length = 0;
    encoder->buffer[0] = '\0';
    encoder->overflow = false;
}

void pps_encoder_cleanup(pps_encoder_t* encoder) {
    pps_encoder_reset(encoder);
}
