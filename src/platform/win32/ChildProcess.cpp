// Child processes on Windows: CreateProcessW with a command line quoted by the system's own
// rules, never cmd.exe, so no name is ever read as a command; each child in a job object of its
// own, so that it and whatever it starts end when this process ends or the run stops.

#include "platform/ChildProcess.h"

#include "SystemError.h"
#include "SystemPath.h"
#include "WideText.h"
#include "platform/ChildOutput.h"
#include "platform/WindowsCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <windows.h>

namespace vistrelle::platform {

namespace {

using win32::Handle;

// What one look at a pipe takes at most.
constexpr std::size_t kHeldOutput = 1 << 20;

// Handles are inheritable only inside this lock, from the moment they are made so until the
// child that is to have them has been created: a child started at the same time on another
// worker would otherwise get them too, and its pipe would not end until that other child had.
std::mutex& InheritingLock() {
    static std::mutex lock;
    return lock;
}

// Both ends of a pipe made not inheritable; the caller makes the child's end so when it starts
// the child.
struct Pipe {
    Handle read;
    Handle write;
};

Pipe MakePipe() {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!::CreatePipe(&read, &write, nullptr, 0)) {
        throw win32::LastFailure("pipe");
    }
    return {Handle(read), Handle(write)};
}

// A job that ends its processes when its last handle is closed: this process's, which the
// system closes when this process ends, however it ends. No crash box waits for a user.
Handle MakeJob() {
    Handle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job.valid()) {
        throw win32::LastFailure("job object");
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (!::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                   sizeof limits)) {
        throw win32::LastFailure("job object");
    }
    return job;
}

struct Started {
    Handle process;
    Handle thread;
};

// Creates the child suspended with only `in`, `out` and `err` inherited.
Started Start(const std::string& path, std::wstring commandLine, HANDLE in, HANDLE out,
              HANDLE err) {
    std::lock_guard lock(InheritingLock());
    HANDLE inherited[3] = {in, out, err};
    for (HANDLE handle : inherited) {
        if (!::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
            throw win32::LastFailure(path);
        }
    }
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = in;
    startup.StartupInfo.hStdOutput = out;
    startup.StartupInfo.hStdError = err;
    // The list of what the child inherits, where the system has one (Vista on): no other
    // inheritable handle of this process, whoever made it, reaches the child.
    std::vector<unsigned char> attributes;
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    DWORD flags = CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT;
    if (size > 0) {
        attributes.resize(size);
        auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
        if (::InitializeProcThreadAttributeList(list, 1, 0, &size)) {
            if (::UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                            sizeof inherited, nullptr, nullptr)) {
                startup.lpAttributeList = list;
                flags |= EXTENDED_STARTUPINFO_PRESENT;
            } else {
                ::DeleteProcThreadAttributeList(list);
            }
        }
    }
    PROCESS_INFORMATION made{};
    // As found (FindProgram gives a whole path): not every system starts a program by a \\?\ name.
    const std::wstring program = win32::Wide(path);
    const BOOL created =
        ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                         nullptr, nullptr, &startup.StartupInfo, &made);
    const DWORD error = ::GetLastError();
    if (startup.lpAttributeList != nullptr) {
        ::DeleteProcThreadAttributeList(startup.lpAttributeList);
    }
    for (HANDLE handle : inherited) {
        ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
    }
    if (!created) {
        throw win32::SystemFailure(error, path);
    }
    return {Handle(made.hProcess), Handle(made.hThread)};
}

} // namespace

std::optional<std::string> FindProgram(std::string_view program) {
    if (program.empty() || program.find_first_of("\\/:") != std::string_view::npos) {
        return std::nullopt;
    }
    std::wstring name = win32::Wide(program);
    if (name.find(L'.') == std::wstring::npos) {
        name += L".exe";
    }
    const auto isFile = [](const std::wstring& candidate) {
        const DWORD attributes = ::GetFileAttributesW(candidate.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    };
    std::vector<std::wstring> folders;
    // Beside this program first, where a user unpacks one that came with it.
    std::wstring self(MAX_PATH, L'\0');
    while (true) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
        if (length == 0) {
            self.clear();
            break;
        }
        if (length < self.size()) {
            self.resize(length);
            break;
        }
        self.resize(self.size() * 2);
    }
    const auto slash = self.find_last_of(L"\\/");
    if (slash != std::wstring::npos) {
        folders.push_back(self.substr(0, slash));
    }
    const DWORD needed = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
    std::wstring path(needed, L'\0');
    path.resize(needed > 0 ? ::GetEnvironmentVariableW(L"PATH", path.data(), needed) : 0);
    for (std::size_t from = 0; from <= path.size();) {
        auto end = path.find(L';', from);
        if (end == std::wstring::npos) {
            end = path.size();
        }
        std::wstring folder = path.substr(from, end - from);
        from = end + 1;
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
            folder = folder.substr(1, folder.size() - 2);
        }
        // Only whole paths: a relative entry ("." or "bin") would take a program from
        // wherever the run happens to be started.
        const bool whole = (folder.size() >= 3 && folder[1] == L':' &&
                            (folder[2] == L'\\' || folder[2] == L'/')) ||
                           folder.starts_with(L"\\\\");
        if (whole) {
            folders.push_back(folder);
        }
    }
    for (std::wstring& folder : folders) {
        while (!folder.empty() && (folder.back() == L'\\' || folder.back() == L'/')) {
            folder.pop_back();
        }
        const std::wstring candidate = folder + L"\\" + name;
        if (isFile(candidate)) {
            return win32::Utf8(candidate);
        }
    }
    return std::nullopt;
}

ChildOutcome RunChild(const std::string& path, const std::vector<std::string>& arguments,
                      const std::function<void(std::string_view line)>& onLine,
                      const std::function<bool()>& keepGoing) {
    const std::wstring commandLine = win32::Wide(WindowsCommandLine(arguments));
    SECURITY_ATTRIBUTES plain{sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
    Handle in(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &plain,
                            OPEN_EXISTING, 0, nullptr));
    if (!in.valid()) {
        throw win32::LastFailure("NUL");
    }
    Pipe out = MakePipe();
    Pipe err = MakePipe();
    Handle job = MakeJob();
    Started child = Start(path, commandLine, in.get(), out.write.get(), err.write.get());
    // Its ends are the child's alone now, so the pipes end when the child's processes do.
    in.Close();
    out.write.Close();
    err.write.Close();
    if (!::AssignProcessToJobObject(job.get(), child.process.get())) {
        const Failure failure = win32::LastFailure(path);
        ::TerminateProcess(child.process.get(), 1);
        ::WaitForSingleObject(child.process.get(), INFINITE);
        throw failure;
    }
    ::ResumeThread(child.thread.get());
    child.thread.Close();

    ChildOutcome outcome;
    std::string lines;
    // What is in `pipe` now, without waiting: whether anything was. A pipe is never waited on,
    // so a copy of its other end held elsewhere (the console host Wine starts for a console
    // program) cannot hold the run once the child has exited. At most a megabyte at a time, so
    // that `keepGoing` is asked between.
    char chunk[8192];
    const auto drain = [&](HANDLE pipe, bool isOut) {
        bool any = false;
        for (std::size_t taken = 0; taken < kHeldOutput;) {
            DWORD available = 0;
            DWORD got = 0;
            if (!::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) ||
                available == 0 ||
                !::ReadFile(pipe, chunk, std::min<DWORD>(available, sizeof chunk), &got, nullptr) ||
                got == 0) {
                break;
            }
            any = true;
            taken += got;
            if (isOut) {
                lines.append(chunk, got);
                HandLines(lines, onLine, false);
            } else {
                KeepErrorTail(outcome.errors, std::string_view(chunk, got));
            }
        }
        return any;
    };
    try {
        while (true) {
            if (keepGoing && !keepGoing()) {
                outcome.stopped = true;
                break;
            }
            // Whether it has exited is asked before the pipes are read, so that this reading
            // takes everything it wrote.
            const bool exited = ::WaitForSingleObject(child.process.get(), 0) == WAIT_OBJECT_0;
            const bool outRead = drain(out.read.get(), true);
            const bool errRead = drain(err.read.get(), false);
            if (exited && !outRead && !errRead) {
                break;
            }
            if (!outRead && !errRead) {
                // Until it writes or exits, for a moment: pipes cannot be waited on.
                ::WaitForSingleObject(child.process.get(), 10);
            }
        }
        if (!outcome.stopped) {
            HandLines(lines, onLine, true);
        }
    } catch (...) {
        // What was called back failed: the child must not outlive the call.
        ::TerminateJobObject(job.get(), 1);
        ::WaitForSingleObject(child.process.get(), INFINITE);
        throw;
    }
    if (outcome.stopped) {
        // Windows has no gentler way to end a program that has no window; the caller removes
        // what it was writing.
        ::TerminateJobObject(job.get(), 1);
    }
    ::WaitForSingleObject(child.process.get(), INFINITE);
    DWORD status = 0;
    if (::GetExitCodeProcess(child.process.get(), &status)) {
        outcome.exitStatus = static_cast<int>(status);
    }
    KeepErrorTail(outcome.errors, {}, true);
    // Closing the job ends whatever the child left running.
    return outcome;
}

void RenameReplacing(const std::string& from, const std::string& to) {
    if (!::MoveFileExW(win32::SystemPath(from).c_str(), win32::SystemPath(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        throw win32::LastFailure(to);
    }
}

void RemoveFileIfAny(const std::string& path) noexcept {
    ::DeleteFileW(win32::SystemPath(path).c_str());
}

} // namespace vistrelle::platform
