#pragma once

// The few file-system operations that differ between operating systems. Everything above
// this layer joins paths with kSeparator (util/PathText.h) and never calls the system directly.

#include "util/PathText.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vistrelle::platform {

using vistrelle::kSeparator;

// Identifies a file or folder independently of the path that reached it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileIdentityHash {
    std::size_t operator()(const FileIdentity& id) const {
        return std::hash<std::uint64_t>()(id.inode * 1000003u ^ id.device);
    }
};

// Follows links; nothing when the path does not exist.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// A file as one of its names leads to it: its identity, and what can be seen of it from
// outside. Some file systems give one file a new identity for every spelling of its name it
// is looked up by (exFAT and FAT through FUSE number files by lookup); there the rest tells
// whether two names lead to one file.
struct FileLook {
    FileIdentity identity;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970
    std::int64_t changed = 0;  // of the file's status, nanoseconds since 1970
    friend bool operator==(const FileLook&, const FileLook&) = default;
};

struct FileLookHash {
    std::size_t operator()(const FileLook& look) const {
        return std::hash<std::uint64_t>()(look.size * 1000003u ^ look.identity.device) ^
               std::hash<std::int64_t>()(look.modified ^ (look.changed << 1));
    }
};

// Follows links; nothing when the path does not exist.
std::optional<FileLook> LookOf(const std::string& path);

// Whether `path` itself is a link (a symbolic link, or on Windows any reparse point such as a
// junction), whatever it leads to.
bool IsLink(const std::string& path);

// Whether `a` and `b` may be one file: the same identity, or the same device, size and both
// times. It errs only towards "may be" (two files made within one tick of a coarse clock and
// of one size look alike), so a caller that must never overwrite a file can rely on it.
bool MaybeSameFile(const FileLook& a, const FileLook& b);

// Whether the two paths lead to one folder. Where a file system finds names in any letter case
// and numbers what it finds by the spelling (exFAT and FAT through FUSE), the names the file
// system itself gives the two folders are compared.
bool SameFolder(const std::string& a, const std::string& b);

// The longest file name, in bytes, that the file system holding `folder` takes (255 where it
// cannot tell).
std::size_t MaxNameLength(const std::string& folder);

// Whether the system would not keep `name` as the name of an ordinary file: on Windows a
// device name with any extension ("aux.jpg" is the AUX device) or a name ending in a dot or a
// space (dropped, so it leads to another file). None on POSIX.
bool IsSpecialName(std::string_view name);

// Whether a Failure's number says that another program holds the file and shares it with
// nobody (Windows' sharing and lock violations): a fault of the moment, not of the run. Never
// on POSIX, where opening a file takes no such hold.
bool HeldByAnotherProgram(int number);

// Creates the folder and any missing parents; an existing folder is no error. A link in the
// way whose target is missing fails saying so. Throws Failure.
void CreateFolders(const std::string& path);

// Returns when `path` names a folder that can be listed (following links); otherwise throws
// Failure with the system's error number and the path: ENOENT when nothing is there (also for
// an empty path, and for a link whose target is missing, said so in the description), ENOTDIR
// when it is something else (the description says what), EACCES when it may not be read.
// Never waits on what it finds.
void RequireFolder(const std::string& path);

// `path` as an absolute path: unchanged when it already is one (or is empty); otherwise the
// current folder, the separator and `path`, joined as text: links are not resolved and "." and
// ".." stay as they are. The current folder is named as the user's shell names it (PWD on
// POSIX) when that name still leads to it. Throws Failure when the current folder cannot be
// had.
std::string AbsolutePath(const std::string& path);

// `path` as a page should give it in a picture or player address. A browser reads an address
// that starts with two separators as a host name, so where two leading separators mean the
// same as one (POSIX systems), they become one; every other path is returned unchanged.
std::string AddressPath(const std::string& path);

// `path` in the form people and browsers know. On Windows the \\?\ and \\.\ prefixes,
// which pass a path to the system past its own rules, are taken off ("\\?\C:\Pics" is
// "C:\Pics", "\\?\UNC\server\share" is "\\server\share"); this layer puts them back
// wherever it needs them, so the path leads to the same place. A path without such a form (a
// volume named by its GUID), and every path on POSIX, is returned unchanged.
std::string OrdinaryPath(const std::string& path);

// Throws Failure when `path`, as a person typed it, holds a name that Windows' own programs
// would read as another: one ending in a dot or a space (they drop it) or a device's name
// ("aux", "NUL", "con.txt"). A folder made under such a name could be neither opened nor
// deleted in Explorer. The number is ERROR_INVALID_NAME, the description names the name. A
// path with the \\?\ or \\.\ prefix means its names exactly and passes, and so does every
// path on POSIX, whose names mean what they say.
void RequireTypedPath(const std::string& path);

// Holds `folder` for one run of this program, so that no two runs write into it at once,
// whatever spelling of the folder each was given, and then removes what runs that died there
// left behind: the files with the name pattern this layer gives its temporary files, and only
// those. None can belong to a live run, since a live run holds the folder, and none is the
// last holder of any data, since a copy never replaces its own source (CopyFileReplacing).
// Where the file system keeps no locks, nothing is removed. The hold ends with the object,
// and with the process however it ends. The folder must exist. Throws Failure: EBUSY, with a
// description that says so, while another run holds the folder; the system's error when the
// folder cannot be opened.
class FolderClaim {
public:
    explicit FolderClaim(const std::string& folder);
    ~FolderClaim();
    FolderClaim(const FolderClaim&) = delete;
    FolderClaim& operator=(const FolderClaim&) = delete;

    enum class Removal { Removed, NotThere, Refused };
    // Removes the file `name` from the held folder: a name in it, or a path below it with "/"
    // between its parts, of which no folder on the way may be a link (a link named last is
    // removed itself, never what it leads to), so that no name reaches outside the folder. A
    // folder is never removed.
    Removal RemoveFile(std::string_view name) const;

private:
    std::intptr_t handle_ = -1; // the system's own handle of the hold
#ifdef _WIN32
    std::string folder_;
#endif
};

// Writes `parts` one after the other to `path`. The text goes to a temporary file in the same
// folder that is renamed over `path` only when complete, so a failure never leaves a truncated
// file or destroys the earlier one. Throws Failure.
//
// A file that replaces another on a file system that may commit the rename before the data it
// names (XFS, for one) is on disk before it takes the name, so a power cut leaves one of the
// two whole. With `mayWait` it may first wait under its temporary name, the earlier file
// staying whole under the name, until FinishReplacing or FlushFileSystem puts such files on
// disk together and gives them their names: one flush for many instead of one each.
void WriteFileReplacing(const std::string& path, const std::vector<std::string_view>& parts,
                        bool mayWait = false);

// Gives every file that WriteFileReplacing left waiting its name (see there). Throws Failure;
// the files that could not be put on disk are then removed, the earlier ones staying.
void FinishReplacing();

// Told between the chunks of a copy how far it has got: `done` bytes of the source's `total`
// (its size when it was opened). Returning false abandons the copy.
using CopyProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Copies the regular file `source` to `target` the same way (a temporary file that takes the
// target's name when complete). The data goes in chunks of at most a few megabytes, with
// `progress` (when set) called after each, so a stop is seen within a fraction of a second
// however large the file; the system's fast paths (block sharing, in-kernel copies) are used
// where the file systems offer them. Holes of a sparse source stay holes where the target's
// file system keeps them. The copy keeps the source's permission bits, less the umask.
// When `target` already exists, the copy's data is on disk before it replaces it, since the
// file replaced may be the only copy of a picture.
// Returns true when copied, false when `progress` returned false: then nothing of the copy is
// left under any name and an earlier file at `target` is untouched.
// A source that is not a regular file (a folder, a FIFO, a device, a socket) is never waited
// on: it fails with a description that says what it is. A target that may be the source
// itself (MaybeSameFile; on a disk that numbers files by spelling, the source reached through
// another spelling) is never replaced: that fails, EINVAL, and both stay as they are.
// Throws Failure.
bool CopyFileReplacing(const std::string& source, const std::string& target,
                       const CopyProgress& progress = {});

// Puts everything written so far to the file system that holds `folder` on disk (the data of
// its files and the folder entries that name them), so that a power cut after it returns
// loses none of it. Throws Failure when the system reports that something could not be
// written.
void FlushFileSystem(const std::string& folder);

// For a command-line program, before it opens any file: standard streams the caller left
// closed are opened on the null device, so that no file the program opens takes their place
// (and receives what is printed); and writing to a pipe whose reader has gone away fails with
// an error instead of ending the process. Returns the error that writing to standard output
// gives from the start (EBADF when it was closed), else 0.
int PrepareStandardStreams();

// For a command-line program: from now on an interrupt (Ctrl+C, SIGINT) or a request to end
// (SIGTERM; on Windows the console's Ctrl+C, Ctrl+Break and closing) does not end the process
// at once. It is kept for StopSignal, so that the program stops where a page ends, as a run
// does when its window closes. Called first thing, before the program writes anything; on
// POSIX the two signals are let through even when the starting process held them back, and
// one that came meanwhile is kept then.
void CatchStopSignals();

// The signal that asked the program to stop (SIGINT, 2, or SIGTERM, 15); 0 while none has.
int StopSignal();

// For a process that decodes large pictures on many threads: from now on, a block of memory
// larger than 128 KB is given back to the system when it is freed, instead of being kept for
// later by the heap of the thread that freed it (glibc otherwise raises that limit to the
// largest block freed so far, up to 32 MB, and each thread's heap keeps its own peak).
// Nothing where the C library does not keep memory so.
void ReturnFreedBlocksEarly();

// Gives the free memory that the C library's heaps keep back to the system, for a thread that
// has just freed a large amount of it. Nothing where the C library has no such call.
void ReturnFreedMemory();

// How many processors this process may run on: those of its affinity (as `taskset`, a
// container's CPU set or a cgroup's cpuset leave it) where the system says, else all of them;
// at least 1.
std::size_t UsableProcessors();

// How much more address space this process may take, where the system caps it (ulimit -v on
// POSIX); nothing where it does not.
std::optional<std::uint64_t> AddressSpaceLeft();

// Whether `stream` writes to a terminal.
bool IsTerminal(std::FILE* stream);

// Writes `text` (UTF-8) to `stream` after what the stream holds already: to a Windows console
// as its characters in one call (a console handed UTF-8 bytes can show each byte of a
// character on its own), to anything else as its bytes. Returns 0, or the error number:
// EPIPE, on every system, when the reader of a pipe has gone away.
int WriteText(std::FILE* stream, std::string_view text);

// Flushes `stream`; 0, or the error number as WriteText gives it.
int FlushText(std::FILE* stream);

struct DirectoryEntry {
    std::string name;
    bool isFolder = false; // else a regular file (links resolved)
};

struct DirectoryListing {
    bool readable = false;
    int error = 0; // the system's error when it is not readable (0 where it cannot say)
    std::optional<FileIdentity> identity;
    std::vector<DirectoryEntry> entries; // regular files and folders only, unordered
};

// Which regular files a listing keeps, by name; every one when it is empty.
using FileNameFilter = std::function<bool(std::string_view name)>;

#ifdef _WIN32
// Text that Windows hands over in UTF-16 (the program's arguments, a known folder's path) as
// the program's UTF-8; a name's lone surrogate survives the way back (see ReadDirectory).
std::string Utf8FromSystem(std::wstring_view text);
// The program's UTF-8 as Windows takes it (a window's text, a path for the shell).
std::wstring SystemFromUtf8(std::string_view text);
// A path as the wide file API takes it (whole, with the \\?\ prefix, names kept exactly), for
// the system's own libraries that open files by name.
std::wstring SystemPathOf(const std::string& path);
// The system's description of its error number `error` ("Sharing violation").
std::string SystemErrorText(unsigned long error);
#endif

// Lets go of everything the platform layer keeps open ahead of need for the pages' folder (on
// Linux the unnamed files made ahead), as a build run ends. Writing goes on as before after it.
void LetGoOfFilesMadeAhead();

// Lists one folder. Broken links, devices, sockets and the like are left out, and so are the
// regular files that `keepFile` refuses (a folder of a million other files then costs no
// memory). Like IdentityOf, LookOf, RequireFolder and the source of CopyFileReplacing, it
// takes a path of any length, also one longer than the system's own limit for a path (a
// folder tree can be deeper).
DirectoryListing ReadDirectory(const std::string& path, const FileNameFilter& keepFile = {});

} // namespace vistrelle::platform
