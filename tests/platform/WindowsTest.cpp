// What only Windows has: drive letters, UNC shares and the \\?\ prefix, names that differ only
// in case, device names, paths past 260 characters, files that another program holds open,
// and the system's own error texts. Elsewhere the cases are listed as skipped.

#include "support/PageFixtures.h"
#include "support/Portability.h"
#include "support/RunFixture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/Platform.h"
#include "platform/TemporaryNames.h"
#include "platform/win32/SystemPath.h"
#include "platform/win32/WideText.h"
#include "util/Failure.h"
#include "util/PathText.h"

#include <algorithm>
#include <filesystem>
#include <windows.h>
#endif

namespace vistrelle {
namespace {

#ifndef _WIN32

constexpr const char* kWindowsOnly = "a case of Windows' own paths and file system";
// clang-format off
#define WINDOWS_ONLY_TEST(suite, name) TEST(suite, name) { GTEST_SKIP() << kWindowsOnly; }
// clang-format on

WINDOWS_ONLY_TEST(WindowsTest, PathsGoToTheSystemAbsoluteAndWithTheLongPathPrefix)
WINDOWS_ONLY_TEST(WindowsTest, RelativeFoldersAreJoinedToTheCurrentFolderAndSharesStay)
WINDOWS_ONLY_TEST(WindowsTest, NamesCrossTheBoundaryUnchangedInAnyScript)
WINDOWS_ONLY_TEST(WindowsTest, DeviceNamesAndTrailingDotsAreSpecial)
WINDOWS_ONLY_TEST(WindowsTest, CopiesThatDifferOnlyInCaseGetTwoNames)
WINDOWS_ONLY_TEST(WindowsTest, AMediaFileCalledAuxIsCopiedUnderAnotherName)
WINDOWS_ONLY_TEST(WindowsTest, PathsLongerThan260CharactersWork)
WINDOWS_ONLY_TEST(WindowsTest, AMediaFileHeldOpenByAnotherProgram)
WINDOWS_ONLY_TEST(WindowsTest, AFailureCarriesTheSystemsNumberTextAndPath)
WINDOWS_ONLY_TEST(WindowsTest, FoldersWhoseNamesEndInADotOrASpaceAreSearched)
WINDOWS_ONLY_TEST(WindowsTest, TypedFoldersThatWindowsWouldReadAsOthersAreRefused)
WINDOWS_ONLY_TEST(WindowsTest, PrefixedFoldersAppearInTheirOrdinaryForm)
WINDOWS_ONLY_TEST(WindowsTest, TemporaryFilesAreHiddenUntilTheyTakeTheirNames)

#else

using test::ReadFile;
using test::RunFixture;
using test::TempDir;

TEST(WindowsTest, PathsGoToTheSystemAbsoluteAndWithTheLongPathPrefix) {
    const struct {
        const char* path;
        const wchar_t* system;
    } cases[] = {
        {"C:\\Pics\\beach.jpg", L"\\\\?\\C:\\Pics\\beach.jpg"},
        {"c:/Pics//a/./b/../party.avi", L"\\\\?\\c:\\Pics\\a\\party.avi"},
        // Names as a folder gives them: the Win32 rules would drop trailing dots and spaces.
        {"C:\\Pics\\name. . ", L"\\\\?\\C:\\Pics\\name. . "},
        {"C:\\T\\trip.\\2019 \\...\\d.jpg", L"\\\\?\\C:\\T\\trip.\\2019 \\...\\d.jpg"},
        {"C:\\", L"\\\\?\\C:\\"},
        {"C:\\..\\..", L"\\\\?\\C:\\"},
        {"\\\\server\\share\\Pics", L"\\\\?\\UNC\\server\\share\\Pics"},
        {"//server/share/Pics/../Out", L"\\\\?\\UNC\\server\\share\\Out"},
        {"\\\\?\\C:\\as is\\.", L"\\\\?\\C:\\as is\\."},
        {"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::win32::SystemPath(c.path), c.system) << c.path;
    }
    // A relative path is taken from the current folder, and shown without the prefix.
    wchar_t current[MAX_PATH];
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, current), 0u);
    const std::wstring relative = platform::win32::SystemPath("Pics\\a.jpg");
    EXPECT_EQ(platform::win32::ShownPath(relative),
              JoinPath(platform::win32::Utf8(current), "Pics\\a.jpg"));
    EXPECT_EQ(platform::win32::ShownPath(L"\\\\?\\UNC\\server\\share\\Pics"),
              "\\\\server\\share\\Pics");
}

TEST(WindowsTest, RelativeFoldersAreJoinedToTheCurrentFolderAndSharesStay) {
    wchar_t current[MAX_PATH];
    ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, current), 0u);
    const std::string here = platform::win32::Utf8(current);
    const struct {
        const char* path;
        std::string absolute;
    } cases[] = {
        {"pics", JoinPath(here, "pics")},
        {".\\pics\\..\\x", JoinPath(here, ".\\pics\\..\\x")},
        {"C:\\Pics", "C:\\Pics"},
        {"\\\\server\\share\\Pics", "\\\\server\\share\\Pics"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::AbsolutePath(c.path), c.absolute) << c.path;
    }
    // A share's two separators are its own, in a page's address too.
    EXPECT_EQ(platform::AddressPath("\\\\server\\share\\a.jpg"), "\\\\server\\share\\a.jpg");
}

TEST(WindowsTest, NamesCrossTheBoundaryUnchangedInAnyScript) {
    using platform::win32::Utf8;
    using platform::win32::Wide;
    const std::string names[] = {"beach.jpg", "Zo\xC3\xAB", "\xE5\x86\x99\xE7\x9C\x9F.jpg",
                                 "film \xF0\x9F\x8E\x9E.png"};
    for (const auto& name : names) {
        EXPECT_EQ(Utf8(Wide(name)), name);
    }
    EXPECT_EQ(Wide("\xE5\x86\x99"), L"\x5199");
    EXPECT_EQ(Wide("\xF0\x9F\x8E\x9E"), L"\xD83C\xDF9E");
    // A name of 16-bit units that is no valid UTF-16 still comes back to itself.
    const std::wstring lone = L"a\xD800z";
    EXPECT_EQ(Wide(Utf8(lone)), lone);
    // Bytes that are not UTF-8 become the replacement character.
    EXPECT_EQ(Wide("caf\xE9"), L"caf\xFFFD");
}

TEST(WindowsTest, DeviceNamesAndTrailingDotsAreSpecial) {
    const struct {
        const char* name;
        bool special;
    } cases[] = {
        {"aux.jpg", true},         {"AUX", true},        {"Con.tar.gz", true},
        {"nul .png", true},        {"com1.jpg", true},   {"LPT9.bmp", true},
        {"com\xC2\xB9.gif", true}, {"name.", true},      {"name ", true},
        {"auxiliary.jpg", false},  {"com0.jpg", false},  {"com10.jpg", false},
        {"a.aux", false},          {"beach.jpg", false}, {".hidden.png", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::IsSpecialName(c.name), c.special) << c.name;
    }
}

TEST(WindowsTest, CopiesThatDifferOnlyInCaseGetTwoNames) {
    RunFixture run;
    run.dir.Write("src/a/Beach.jpg", "upper");
    run.dir.Write("src/b/beach.JPG", "lower");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.settings.Set(CheckBox::chkSubdirs, 1);
    run.Run();
    EXPECT_EQ(ReadFile(run.out("Beach.jpg")), "upper");
    EXPECT_EQ(ReadFile(run.out("beach (2).JPG")), "lower");
    EXPECT_NE(ReadFile(run.out("show1.html")).find("src=\"" + run.out("beach (2).JPG") + "\""),
              std::string::npos);
}

// Made with the prefix, which keeps the name as it is.
void WriteLiterally(const std::string& path, const std::string& data) {
    const HANDLE file = ::CreateFileW(platform::win32::SystemPath(path).c_str(), GENERIC_WRITE, 0,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    ::WriteFile(file, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    ::CloseHandle(file);
}

TEST(WindowsTest, AMediaFileCalledAuxIsCopiedUnderAnotherName) {
    RunFixture run;
    run.dir.MakeFolder("src");
    WriteLiterally(run.src("aux.jpg"), "not a device");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.Run();
    EXPECT_EQ(run.log.lines.at(11), "aux (2).jpg -> show0.html");
    EXPECT_EQ(ReadFile(run.out("aux (2).jpg")), "not a device");
    EXPECT_NE(ReadFile(run.out("show0.html")).find("src=\"" + run.out("aux (2).jpg") + "\""),
              std::string::npos);
    // Removed with the prefix too: the temporary folder's clean-up would open the device.
    EXPECT_TRUE(::DeleteFileW(platform::win32::SystemPath(run.src("aux.jpg")).c_str()));
}

TEST(WindowsTest, PathsLongerThan260CharactersWork) {
    RunFixture run;
    std::string deep;
    for (int k = 0; k < 6; ++k) {
        deep += "/" + std::string(48, static_cast<char>('a' + k));
    }
    const std::string source = run.src(deep.substr(1));
    const std::string output = run.out(deep.substr(1));
    ASSERT_GT(source.size(), 300u);
    platform::CreateFolders(source);
    platform::WriteFileReplacing(JoinPath(source, "beach.jpg"), {"long way"});
    run.settings.Set(TextField::Text1, source);
    run.settings.Set(TextField::Text2, output);
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.Run();
    // Read back through the prefix: without it the C runtime stops at 260 characters.
    const auto read = [](const std::string& path) { return ReadFile("\\\\?\\" + path); };
    EXPECT_EQ(read(JoinPath(output, "beach.jpg")), "long way");
    EXPECT_NE(read(JoinPath(output, "show0.html")).find(JoinPath(output, "beach.jpg")),
              std::string::npos);
    EXPECT_EQ(read(JoinPath(output, "show1.html")).size(), 197u);
}

TEST(WindowsTest, AMediaFileHeldOpenByAnotherProgram) {
    // Sharing modes belong to each open handle, so a handle of this test stands for another
    // program: a viewer that lets others read, and a program that shares the file with nobody.
    // Held without sharing, the picture cannot be copied: its slide shows the original, the
    // log says why in one line, and the rest of the show is made as ever. With --web-ready too,
    // and the line blames the file's holder, not the build.
    const struct {
        DWORD sharing;
        bool webReady;
    } cases[] = {{FILE_SHARE_READ, false}, {0, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sharing) + (c.webReady ? " web-ready" : ""));
        RunFixture run;
        const std::string picture = run.dir.Write("src/a.jpg", "held");
        run.dir.Write("src/b.jpg", "free");
        run.settings.Set(CheckBox::chkCopyImages, c.webReady ? 0 : 1);
        run.settings.Set(CheckBox::chkWebReady, c.webReady ? 1 : 0);
        const HANDLE held = ::CreateFileW(platform::win32::SystemPath(picture).c_str(),
                                          GENERIC_READ | GENERIC_WRITE, c.sharing, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        ASSERT_NO_THROW(run.Run());
        ::CloseHandle(held);
        const std::string copies = c.webReady ? run.out("web-ready") : run.out();
        if (!c.webReady) {
            EXPECT_EQ(ReadFile(JoinPath(copies, "b.jpg")), "free");
        }
        if (c.sharing != 0) {
            EXPECT_EQ(ReadFile(JoinPath(copies, "a.jpg")), "held");
            continue;
        }
        // No copy and no temporary file is left of it.
        for (const auto& name : test::ListFolder(copies)) {
            EXPECT_TRUE(name != "a.jpg" && !platform::IsTemporaryName(name)) << name;
        }
        const std::string page = ReadFile(run.out("show0.html"));
        EXPECT_NE(page.find("src=\"" + picture + "\""), std::string::npos) << page;
        EXPECT_TRUE(test::Exists(run.out("show2.html")));
        const auto said =
            std::count_if(run.log.lines.begin(), run.log.lines.end(), [&](const std::string& line) {
                return line.starts_with("a.jpg ") &&
                       line.find(c.webReady ? "cannot be read" : "Error 32: ") != std::string::npos;
            });
        EXPECT_EQ(said, 1) << ::testing::PrintToString(run.log.lines);
        for (const auto& line : run.log.lines) {
            if (line.starts_with("a.jpg ")) {
                EXPECT_EQ(line.find("libvips"), std::string::npos) << line;
            }
        }
    }
}

TEST(WindowsTest, AFailureCarriesTheSystemsNumberTextAndPath) {
    RunFixture run;
    run.dir.Write("src/a.jpg");
    run.dir.Write("src/sub/b.jpg");
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.settings.Set(CheckBox::chkSubdirs, 1);
    // The sub-folder goes after the first page: its picture's path then leads nowhere.
    run.yield.onYield = [&](YieldPoint point, std::size_t) {
        if (point == YieldPoint::AfterPage) {
            std::filesystem::remove_all(test::NativePath(run.src("sub")));
        }
        return true;
    };
    const std::string gone = run.src("sub/b.jpg");
    try {
        run.Run();
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), ERROR_PATH_NOT_FOUND);
        EXPECT_EQ(failure.subject(), gone);
        // "Error 3: The system cannot find the path specified. (C:\...\b.jpg)", in the
        // system's own words, which Wine words its own way.
        const std::string message = failure.what();
        EXPECT_EQ(message.rfind("Error 3: ", 0), 0u) << message;
        EXPECT_EQ(message.substr(message.size() - gone.size() - 3), " (" + gone + ")");
        EXPECT_GT(failure.description().size(), 5u);
        EXPECT_EQ(failure.description().find_first_of("\r\n"), std::string::npos);
    }
    // The first slide and its copy stay, and the page it leads to closes the show.
    EXPECT_EQ(test::ListFolder(run.out()),
              (std::vector<std::string>{"a.jpg", "show0.html", "show1.html"}));
    EXPECT_EQ(test::ReadFile(run.out("show1.html")), test::kClosingPage);
}

// A typed folder whose name Windows' own programs would drop a dot or a space of, or take for a
// device, would be a folder that Explorer can neither open nor delete, or a device written to:
// refused before anything is made. The \\?\ prefix means the names exactly.
TEST(WindowsTest, TypedFoldersThatWindowsWouldReadAsOthersAreRefused) {
    const struct {
        const char* source; // relative to the fixture's folder
        const char* output;
        const char* name; // the name refused, "" for none
    } cases[] = {
        {"src", "out\\Dots...", "Dots..."},
        {"src", "out\\Trip \\show", "Trip "},
        {"src", "out\\Trip .\\show", "Trip ."},
        {"src", "aux", "aux"},
        {"src", "out\\NUL", "NUL"},
        {"src", "out\\Con.txt\\show", "Con.txt"},
        {"src", "out\\com1", "com1"},
        {"src.", "out", "src."},
        {"src", "out\\v1.2\\.\\show", ""},
        {"src", "out\\auxiliary", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        RunFixture run;
        run.dir.Write("src/a.jpg");
        run.settings.Set(TextField::Text1, run.dir / c.source);
        run.settings.Set(TextField::Text2, run.dir / c.output);
        if (*c.name == '\0') {
            EXPECT_NO_THROW(run.Run());
            continue;
        }
        try {
            run.Run();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), ERROR_INVALID_NAME);
            EXPECT_EQ(failure.step(), c.source == std::string("src")
                                          ? RunStep::CreatingOutputFolder
                                          : RunStep::SearchingSourceFolder);
            EXPECT_NE(std::string(failure.what()).find("\"" + std::string(c.name) + "\""),
                      std::string::npos)
                << failure.what();
        }
        // Nothing made: not the folder, nor the one the Win32 rules would have made of it.
        EXPECT_EQ(test::ListFolder(run.dir.path()), std::vector<std::string>{"src"});
    }
    // Meant exactly: the folder has the name typed, and is searched and written to.
    RunFixture run;
    run.dir.Write("src/a.jpg");
    const std::string exact = "\\\\?\\" + run.dir / "Dots...";
    run.settings.Set(TextField::Text2, exact);
    run.settings.Set(CheckBox::chkCopyImages, 1);
    ASSERT_NO_THROW(run.Run());
    EXPECT_EQ(ReadFile(exact + "\\a.jpg"), "x");
    for (const char* file : {"a.jpg", "show0.html", "show1.html", ".vistrelle-files"}) {
        EXPECT_TRUE(::DeleteFileW(platform::win32::Wide(exact + "\\" + file).c_str())) << file;
    }
    EXPECT_TRUE(::RemoveDirectoryW(platform::win32::Wide(exact).c_str()));
}

// Folders that Explorer cannot make but other systems, archives and cameras can: their names
// are read from the disk and must lead back to them.
TEST(WindowsTest, FoldersWhoseNamesEndInADotOrASpaceAreSearched) {
    RunFixture run;
    run.dir.MakeFolder("src");
    const auto literally = [](const std::string& path) {
        return L"\\\\?\\" + platform::win32::Wide(path);
    };
    const std::string names[] = {"trip.", "2019 ", "..."};
    for (const auto& name : names) {
        ASSERT_TRUE(::CreateDirectoryW(literally(run.src(name)).c_str(), nullptr)) << name;
    }
    const std::string pictures[] = {run.src("b.jpg"), run.src("trip.\\a.jpg"),
                                    run.src("2019 \\c.jpg"), run.src("...\\d.jpg")};
    for (const auto& picture : pictures) {
        const HANDLE file = ::CreateFileW(literally(picture).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << picture;
        DWORD written = 0;
        ::WriteFile(file, picture.data(), static_cast<DWORD>(picture.size()), &written, nullptr);
        ::CloseHandle(file);
    }
    run.settings.Set(CheckBox::chkSubdirs, 1);
    run.settings.Set(CheckBox::chkCopyImages, 1);
    run.Run();
    const auto logged = [&](const std::string& line) {
        return std::find(run.log.lines.begin(), run.log.lines.end(), line) != run.log.lines.end();
    };
    EXPECT_TRUE(logged("Found 4 files."));
    for (const auto& name : names) {
        EXPECT_TRUE(logged("Searching files in " + run.src(name) + " ...")) << name;
    }
    // Each copy holds its own picture: the path that found it also read it.
    for (const auto& picture : pictures) {
        EXPECT_EQ(ReadFile(run.out(std::string(FileNameOf(picture)))), picture);
    }
    // Taken out the same way, as the temporary folder's clean-up cannot reach them.
    for (const auto& picture : pictures) {
        EXPECT_TRUE(::DeleteFileW(literally(picture).c_str())) << picture;
    }
    for (const auto& name : names) {
        EXPECT_TRUE(::RemoveDirectoryW(literally(run.src(name)).c_str())) << name;
    }
}

TEST(WindowsTest, PrefixedFoldersAppearInTheirOrdinaryForm) {
    const struct {
        const char* path;
        const char* ordinary;
    } cases[] = {
        {"\\\\?\\C:\\My Pics", "C:\\My Pics"},
        {"\\\\.\\c:\\My Pics\\one.jpg", "c:\\My Pics\\one.jpg"},
        {"//?/C:/Pics", "C:/Pics"},
        {"\\\\?\\UNC\\server\\share\\Pics", "\\\\server\\share\\Pics"},
        {"\\\\?\\unc\\server\\share", "\\\\server\\share"},
        // No ordinary form: kept as they are.
        {"\\\\?\\Volume{0b1d3a2c-0000-0000-0000-100000000000}\\Pics",
         "\\\\?\\Volume{0b1d3a2c-0000-0000-0000-100000000000}\\Pics"},
        {"\\\\.\\pipe\\x", "\\\\.\\pipe\\x"},
        {"\\\\?\\C:", "\\\\?\\C:"},
        {"\\\\?\\UNC\\", "\\\\?\\UNC\\"},
        // Already ordinary.
        {"C:\\Pics", "C:\\Pics"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::OrdinaryPath(c.path), c.ordinary) << c.path;
    }

    // A run given both folders with a prefix: the pages and the log name the ordinary paths,
    // which a browser reads as the files they are (it reads "\\%3F\C:\..." as a share on a
    // host called "%3F").
    for (const bool copy : {false, true}) {
        RunFixture run;
        run.dir.Write("src/one.jpg", "one");
        run.dir.Write("src/sub/two.jpg", "two");
        run.settings.Set(TextField::Text1, "\\\\?\\" + run.dir / "src");
        run.settings.Set(TextField::Text2, "\\\\.\\" + run.dir / "out");
        run.settings.Set(CheckBox::chkSubdirs, 1);
        run.settings.Set(CheckBox::chkCopyImages, copy ? 1 : 0);
        const RunResult result = run.Run();
        EXPECT_EQ(result.firstPagePath, run.out("show0.html"));
        EXPECT_EQ(run.log.lines.front(), "Searching files in " + run.dir / "src" + " ...");
        for (const auto& line : run.log.lines) {
            EXPECT_EQ(line.find("\\\\"), std::string::npos) << line;
        }
        for (const char* page : {"show0.html", "show1.html"}) {
            const std::string text = ReadFile(run.out(page));
            EXPECT_EQ(text.find("\\\\"), std::string::npos) << page << ": " << text;
            EXPECT_EQ(text.find("%3F"), std::string::npos) << page << ": " << text;
        }
        if (!copy) {
            EXPECT_NE(ReadFile(run.out("show0.html")).find("src=\"" + run.src("one.jpg") + "\""),
                      std::string::npos);
        } else {
            EXPECT_EQ(ReadFile(run.out("two.jpg")), "two");
        }
    }
}

// The attributes a new file gets when made with `attributes`, and whether a file whose name
// starts with a dot is shown as hidden whatever its attributes.
struct AttributesKept {
    DWORD kept = 0;
    bool dotFilesHidden = false;
};

AttributesKept ProbeAttributes(const TempDir& dir) {
    AttributesKept probe;
    const auto made = [&](const std::string& name, DWORD attributes) {
        const std::wstring path = platform::win32::SystemPath(dir / name);
        const HANDLE file =
            ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        ::CloseHandle(file);
        const DWORD got = ::GetFileAttributesW(path.c_str());
        ::DeleteFileW(path.c_str());
        return got == INVALID_FILE_ATTRIBUTES ? DWORD{0} : got;
    };
    probe.kept = made("probe", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED) &
                 (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    probe.dotFilesHidden = (made(".probe", FILE_ATTRIBUTE_NORMAL) & FILE_ATTRIBUTE_HIDDEN) != 0;
    return probe;
}

TEST(WindowsTest, TemporaryFilesAreHiddenUntilTheyTakeTheirNames) {
    TempDir dir;
    const AttributesKept probe = ProbeAttributes(dir);
    if ((probe.kept & FILE_ATTRIBUTE_HIDDEN) == 0) {
        GTEST_SKIP() << "this file system keeps no hidden attribute";
    }
    if (probe.dotFilesHidden) {
        GTEST_SKIP() << "dot files show as hidden here whatever their attributes (Wine's "
                        "ShowDotFiles is off; scripts/test-windows.sh turns it on)";
    }
    const std::string source = dir.Write("big.avi", std::string(1000, 'x'));
    const std::string target = dir / "out/big.avi";
    dir.MakeFolder("out");
    // What a kill in the middle of the copy would leave: the temporary file beside the target.
    DWORD whileCopied = INVALID_FILE_ATTRIBUTES;
    std::string temporary;
    const bool copied =
        platform::CopyFileReplacing(source, target, [&](std::uint64_t, std::uint64_t) {
            for (const auto& name : test::ListFolder(dir / "out")) {
                temporary = name;
                whileCopied = ::GetFileAttributesW(
                    platform::win32::SystemPath(dir / ("out/" + std::string(name))).c_str());
            }
            return false;
        });
    EXPECT_FALSE(copied);
    ASSERT_EQ(temporary.rfind(".vistrelle-", 0), 0u) << temporary;
    ASSERT_NE(whileCopied, INVALID_FILE_ATTRIBUTES);
    const DWORD wanted = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    EXPECT_EQ(whileCopied & probe.kept, wanted & probe.kept) << std::hex << whileCopied;
    EXPECT_EQ(test::ListFolder(dir / "out"), std::vector<std::string>{});

    // The files themselves, a copy and a page, are ordinary files: seen, and indexed.
    EXPECT_TRUE(platform::CopyFileReplacing(source, target));
    platform::WriteFileReplacing(dir / "out/show0.html", {"<html>"});
    for (const char* name : {"big.avi", "show0.html"}) {
        const DWORD attributes = ::GetFileAttributesW(
            platform::win32::SystemPath(dir / ("out/" + std::string(name))).c_str());
        EXPECT_EQ(attributes & wanted, 0u) << name << ": " << std::hex << attributes;
    }
}

#endif

} // namespace
} // namespace vistrelle
