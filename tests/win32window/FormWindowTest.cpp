// The Windows window driven as a user drives it, by the messages that clicks and keys send:
// its controls and their places, whole runs, the settings read from the controls, closing
// during a long run, a failing run, the focus order, what screen readers hear, folders dropped
// on the fields and a log of a million lines.

#include "FormHarness.h"
#include "desktop/FormLook.h"
#include "platform/Platform.h"
#include "support/PageFixtures.h"
#include "support/TempDir.h"
#include "util/StartingValues.h"
#include "win32window/FolderDrop.h"
#include "win32window/LogList.h"
#include "win32window/WindowsApi.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <oleacc.h>

using namespace vistrelle;
using test::FormHarness;
using test::TempDir;

namespace {

std::string ClassName(HWND control) {
    wchar_t name[64] = {};
    ::GetClassNameW(control, name, static_cast<int>(std::size(name)));
    return platform::Utf8FromSystem(name);
}

// A control's place in the window's client area.
RECT PlaceOf(HWND control) {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

using test::PicturePage;
using PicturePageOf = test::WindowPage;

bool IsAt(const RECT& place, const RECT& expected) {
    return place.left == expected.left && place.top == expected.top &&
           place.right == expected.right && place.bottom == expected.bottom;
}

} // namespace

// The window at the usual font and 96 dots per inch: each control of the table with its ID,
// class, caption and place in pixels (fifteen twips each; a page's controls measured from the
// tab control's corner).
TEST(FormWindowTest, EveryControlIsTheTablesWithItsCaptionAndPlace) {
    FormHarness h;
    h.Open();
    struct Expected {
        const char* name;
        const char* windowClass;
        const char* caption;
        RECT place;
    };
    const Expected controls[] = {
        {"Label1", "Static", "File location:", {8, 8, 129, 25}},
        {"Text1", "Edit", "C:\\users\\Pictures", {8, 24, 281, 43}},
        {"Command1", "Button", "...", {288, 24, 305, 41}},
        {"chkSubdirs", "Button", "Subdirectories", {312, 24, 401, 41}},
        {"Text2", "Edit", "C:\\users\\Desktop\\Slidehsow", {8, 64, 281, 83}},
        {"SSTab1", "SysTabControl32", "", {8, 88, 409, 241}},
        {"Command2", "Button", "Create slideshow", {8, 248, 113, 273}},
        {"cmdStart", "Button", "START IT", {120, 248, 209, 273}},
        {"List1", "SysListView32", "", {8, 280, 409, 349}},
        {"chkUseTrans", "Button", "Use transition effects with a duration of", {16, 120, 225, 137}},
        {"txtTransitionDuration", "Edit", "3", {232, 120, 273, 139}},
        {"txtRotationDuration", "Edit", "12", {232, 144, 273, 163}},
        {"chkWebReady", "Button", "Make it web-ready", {16, 216, 153, 233}},
        {"txtBGColor", "Edit", "FFFFFF", {120, 120, 185, 139}},
        {"txtBorderSize", "Edit", "0", {120, 144, 185, 163}},
    };
    for (const Expected& c : controls) {
        SCOPED_TRACE(c.name);
        const HWND control = h.Control(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(ClassName(control), c.windowClass);
        EXPECT_EQ(h.Text(c.name), c.caption);
        const RECT place = PlaceOf(control);
        EXPECT_TRUE(IsAt(place, c.place))
            << place.left << "," << place.top << " " << place.right << "," << place.bottom;
    }
    RECT client{};
    ::GetClientRect(h.window->Handle(), &client);
    EXPECT_EQ(client.right, 416);
    EXPECT_EQ(client.bottom, 358);
    EXPECT_EQ(h.Title(), "Vistrelle");

    // Every row of the table is a control, the check boxes as the settings start.
    for (const ControlPlace& control : kControls) {
        EXPECT_NE(h.Control(control.name), nullptr) << control.name;
    }
    for (const CheckBox box : kCheckBoxes) {
        EXPECT_EQ(::SendMessageW(h.Control(ControlName(box)), BM_GETCHECK, 0, 0),
                  StartingCheck(box) ? BST_CHECKED : BST_UNCHECKED)
            << ControlName(box);
    }
    const HWND sizes = h.Control("cmbMediaSize");
    EXPECT_EQ(::SendMessageW(sizes, CB_GETCOUNT, 0, 0), 8);
    EXPECT_EQ(::SendMessageW(sizes, CB_GETCURSEL, 0, 0), 0);
    const HWND tab = h.Control("SSTab1");
    ASSERT_EQ(TabCtrl_GetItemCount(tab), 3);
    for (int page = 0; page < 3; ++page) {
        wchar_t text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = static_cast<int>(std::size(text));
        TabCtrl_GetItem(tab, page, &item);
        EXPECT_EQ(platform::Utf8FromSystem(text), kPageCaptions[static_cast<std::size_t>(page)]);
    }
    // The first page shows; choosing another shows its controls instead.
    EXPECT_TRUE(::IsWindowVisible(h.Control("chkShuffle")));
    EXPECT_FALSE(::IsWindowVisible(h.Control("chkFitHoriz")));
    TabCtrl_SetCurFocus(tab, 1);
    h.PumpPending();
    EXPECT_FALSE(::IsWindowVisible(h.Control("chkShuffle")));
    EXPECT_TRUE(::IsWindowVisible(h.Control("chkFitHoriz")));
    EXPECT_EQ(
        h.shell.calls,
        (std::vector<std::string>{
            "GetSpecialFolder(39, 0, 0)",
            "GetSpecialFolder(16, " +
                std::to_string(reinterpret_cast<std::uintptr_t>(h.window->Handle())) + ", 0)"}));
}

// Clicked as a user clicks: the pages as the Linux window writes them (the paths aside), the
// log line for line, the title back to the program's name, and START IT opening the first page.
TEST(FormWindowTest, AWholeRunWritesTheShowAndStartItOpensIt) {
    TempDir dir;
    for (const char* name : {"a.png", "b.gif", "c.jpg"}) {
        dir.Write(std::string("src/") + name, "not really a picture");
    }
    FormHarness h;
    h.Open();
    h.SetText("Text1", dir / "src");
    h.SetText("Text2", dir / "out");
    ASSERT_TRUE(h.RunToTheEnd());
    EXPECT_TRUE(h.failures.empty());

    // In the order of the search's patterns: GIF, JPEG, then PNG.
    EXPECT_EQ(test::ReadFile(dir / "out/show0.html"),
              PicturePage({1, 3, "b.gif", dir / "src/b.gif", dir / "src/c.jpg"}));
    EXPECT_EQ(test::ReadFile(dir / "out/show1.html"),
              PicturePage({2, 3, "c.jpg", dir / "src/c.jpg", dir / "src/a.png"}));
    EXPECT_EQ(test::ReadFile(dir / "out/show2.html"),
              PicturePage({3, 3, "a.png", dir / "src/a.png", ""}));
    EXPECT_EQ(test::ReadFile(dir / "out/show3.html"), test::TodayClosingPage("3", "0", "2"));

    std::vector<std::string> log(10, "Searching files in " + (dir / "src") + " ...");
    log.push_back("Found 3 files.");
    log.push_back("b.gif -> show0.html");
    log.push_back("c.jpg -> show1.html");
    log.push_back("a.png -> show2.html");
    log.push_back("Adding last slide...");
    log.push_back("DONE!");
    std::reverse(log.begin(), log.end());
    EXPECT_EQ(h.LogRows(), log);
    EXPECT_EQ(h.Title(), "Vistrelle");
    EXPECT_TRUE(::IsWindowEnabled(h.Control("Command2")));
    EXPECT_EQ(h.window->Tag(), dir / "out/show0.html");

    h.shell.calls.clear();
    h.Click("cmdStart");
    EXPECT_EQ(h.shell.calls,
              (std::vector<std::string>{
                  "OpenDocument(\"" + (dir / "out/show0.html") + "\", " +
                  std::to_string(reinterpret_cast<std::uintptr_t>(h.window->Handle())) +
                  ", \"\", \"\", \"\", 1)"}));
}

// What the controls hold when the run reads them is what the pages show: a ticked box, a
// typed colour, a chosen entry of the list.
TEST(FormWindowTest, TheRunReadsEachSettingFromItsControl) {
    TempDir dir;
    dir.Write("src/a.png", "not really a picture");
    FormHarness h;
    h.Open();
    h.SetText("Text1", dir / "src");
    h.SetText("Text2", dir / "out");
    h.Click("chkIncludeFilenameInSlide");
    h.SetText("txtBGColor", "000000");
    ASSERT_TRUE(h.RunToTheEnd());
    PicturePageOf page{1, 1, "a.png", dir / "src/a.png", ""};
    page.background = "000000";
    page.caption = true;
    EXPECT_EQ(test::ReadFile(dir / "out/show0.html"), PicturePage(page));

    // Cleared again, the caption goes from the next run's pages.
    h.Click("chkIncludeFilenameInSlide");
    ASSERT_TRUE(h.RunToTheEnd());
    page.caption = false;
    EXPECT_EQ(test::ReadFile(dir / "out/show0.html"), PicturePage(page));
}

// Closing the window during a run of ten thousand slides stops it at a page boundary: the
// pages written stay whole, the page after the last one closes the show, and the window goes.
TEST(FormWindowTest, ClosingDuringALongRunClosesTheChain) {
    TempDir dir;
    constexpr int kFiles = 10000;
    for (int k = 0; k < kFiles; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "src/p%05d.jpg", k);
        dir.Write(name, "");
    }
    FormHarness h;
    std::atomic<int> pages{0};
    std::atomic<HWND> window{nullptr};
    h.services.atPageBoundary = [&](YieldPoint point) {
        // The user closes the window as the third page is written.
        if (point == YieldPoint::AfterPage && ++pages == 3) {
            ::PostMessageW(window.load(), WM_CLOSE, 0, 0);
        }
    };
    h.Open();
    window = h.window->Handle();
    h.SetText("Text1", dir / "src");
    h.SetText("Text2", dir / "out");
    h.Click("Command2");
    ASSERT_TRUE(h.PumpUntil([&] { return !::IsWindow(window.load()); }, "the window to close"));
    EXPECT_TRUE(h.failures.empty());
    EXPECT_EQ(h.window->ExitStatus(), 0);

    std::vector<std::string> shown;
    for (const std::string& name : test::ListFolder(dir / "out")) {
        if (name.rfind("show", 0) == 0) {
            shown.push_back(name);
        }
    }
    auto number = [](int page) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%05d", page);
        return std::string(digits);
    };
    // The page that every page's End leads to closes the show as well; the others are the
    // chain as far as it got, numbered with as many digits as ten thousand slides take.
    ASSERT_FALSE(shown.empty());
    const std::string end = number(kFiles);
    ASSERT_EQ(shown.back(), "show" + end + ".html");
    shown.pop_back();
    const int written = static_cast<int>(shown.size()) - 1;
    ASSERT_GE(written, 3);
    ASSERT_LT(written, kFiles);
    EXPECT_EQ(test::ReadFile(dir / ("out/show" + end + ".html")),
              test::TodayClosingPage(end, number(0), number(written - 1)));
    const std::string last = number(written);
    ASSERT_EQ(shown.back(), "show" + last + ".html");
    EXPECT_EQ(test::ReadFile(dir / ("out/show" + last + ".html")),
              test::TodayClosingPage(last, number(0), number(written - 1)));
    // The last slide page leads to it.
    EXPECT_NE(test::ReadFile(dir / ("out/show" + number(written - 1) + ".html"))
                  .find("<link rel=\"next\" href=\"show" + last + ".html\">"),
              std::string::npos);
}

// A failing run shows what failed, with the path, and ends the program with status 1.
TEST(FormWindowTest, AFailingRunIsShownAndEndsTheProgramWithStatusOne) {
    TempDir dir;
    dir.Write("src/a.png", "not really a picture");
    dir.Write("afile", "a file, not a folder");
    FormHarness h;
    std::vector<std::string> shown;
    h.services.showFailure = [&](const std::string& message) { shown.push_back(message); };
    h.Open();
    const HWND window = h.window->Handle();
    h.SetText("Text1", dir / "src");
    h.SetText("Text2", dir / "afile/slides");
    h.Click("Command2");
    ASSERT_TRUE(h.PumpUntil([&] { return h.quit; }, "the program to end"));
    EXPECT_EQ(h.quitStatus, 1);
    EXPECT_EQ(h.window->ExitStatus(), 1);
    EXPECT_FALSE(::IsWindow(window));
    ASSERT_EQ(shown.size(), 1U);
    const std::string& message = shown[0];
    EXPECT_EQ(message.rfind("The output folder could not be created.\n\nError ", 0), 0U) << message;
    const std::string ending =
        "\nPath: \"" + (dir / "afile/slides") + "\"\n\nVistrelle will now close.";
    ASSERT_GE(message.size(), ending.size());
    EXPECT_EQ(message.substr(message.size() - ending.size()), ending) << message;
}

// Tab and Shift+Tab go through the controls in the table's order, past the labels and the
// controls of the pages not shown.
TEST(FormWindowTest, TheFocusFollowsTheTablesOrder) {
    FormHarness h;
    h.Open();
    ::SetForegroundWindow(h.window->Handle());
    ::SetFocus(h.Control("Text1"));
    const std::vector<std::string> order = {"Text1",
                                            "Command1",
                                            "Command2",
                                            "Text2",
                                            "Command3",
                                            "List1",
                                            "chkSubdirs",
                                            "cmdStart",
                                            "chkCopyImages",
                                            "SSTab1",
                                            "chkUseTrans",
                                            "txtTransitionDuration",
                                            "chkAutoMove",
                                            "txtRotationDuration",
                                            "chkIncludeFilenameInSlide",
                                            "chkShuffle",
                                            "chkModernFormats",
                                            "chkWebReady",
                                            "chkDateOrder",
                                            "txtMaxSize",
                                            "Text1"};
    for (std::size_t k = 1; k < order.size(); ++k) {
        MSG key{};
        key.hwnd = ::GetFocus();
        key.message = WM_KEYDOWN;
        key.wParam = VK_TAB;
        ASSERT_TRUE(h.window->TakeKey(key));
        EXPECT_EQ(::GetFocus(), h.Control(order[k])) << "after " << order[k - 1];
    }
}

namespace {

std::string_view CaptionOf(std::string_view name) {
    for (const ControlPlace& control : kControls) {
        if (control.name == name) {
            return control.caption;
        }
    }
    return "(no such control)";
}

// What a screen reader hears for a control: the name of its accessible object, asked for as
// any other program asks.
std::string AccessibleName(HWND control) {
    IAccessible* object = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT),
                                            IID_IAccessible, reinterpret_cast<void**>(&object)))) {
        return "(no accessible object)";
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    std::string text = "(no name)";
    if (SUCCEEDED(object->get_accName(self, &name)) && name != nullptr) {
        text = platform::Utf8FromSystem(name);
        ::SysFreeString(name);
    }
    object->Release();
    return text;
}

} // namespace

// The controls without a caption of their own are read out by what they are for: the two
// "..." buttons by what they choose, the log as the log, a field by the check box before it.
TEST(FormWindowTest, ScreenReadersHearWhatEachUncaptionedControlIsFor) {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        FormHarness h;
        h.Open();
        const std::pair<const char*, std::string> expected[] = {
            {"Command1", std::string(kCommand1Name)},
            {"Command3", std::string(kCommand3Name)},
            {"List1", std::string(kList1Name)},
            {"txtTransitionDuration", std::string(CaptionOf("chkUseTrans"))},
        };
        for (const auto& [control, name] : expected) {
            EXPECT_EQ(AccessibleName(h.Control(control)), name) << control;
        }
        // Their other answers stay the system's own: the button's role is what the system's
        // object for it says.
        IAccessible* button = nullptr;
        IAccessible* standard = nullptr;
        ASSERT_TRUE(SUCCEEDED(
            ::AccessibleObjectFromWindow(h.Control("Command1"), static_cast<DWORD>(OBJID_CLIENT),
                                         IID_IAccessible, reinterpret_cast<void**>(&button))));
        ASSERT_TRUE(SUCCEEDED(::CreateStdAccessibleObject(h.Control("Command1"), OBJID_CLIENT,
                                                          IID_IAccessible,
                                                          reinterpret_cast<void**>(&standard))));
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        VARIANT role{};
        VARIANT standardRole{};
        EXPECT_TRUE(SUCCEEDED(button->get_accRole(self, &role)));
        EXPECT_TRUE(SUCCEEDED(standard->get_accRole(self, &standardRole)));
        EXPECT_EQ(role.vt, VT_I4);
        EXPECT_EQ(role.lVal, standardRole.lVal);
        standard->Release();
        button->Release();
    }
    ::CoUninitialize();
}

// A folder dropped on a folder field names itself, a file its folder; files of two folders,
// or a name that is not there, name none.
TEST(FormWindowTest, ADroppedFolderOrFileNamesItsFolder) {
    TempDir dir;
    dir.Write("one/a.jpg");
    dir.Write("one/b.jpg");
    dir.Write("two/c.jpg");
    struct Case {
        std::vector<std::string> dropped;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {{dir / "one"}, dir / "one"},
        {{dir / "one/a.jpg"}, dir / "one"},
        {{dir / "one/a.jpg", dir / "one/b.jpg"}, dir / "one"},
        {{dir / "one/a.jpg", dir / "two/c.jpg"}, std::nullopt},
        {{dir / "gone"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DroppedFolder(c.dropped), c.folder)
            << (c.dropped.empty() ? "(nothing)" : c.dropped[0]);
    }
}

// The log is a list view that asks for a row only to show it: a million lines cost their
// bytes, and each row is the right one, newest first.
TEST(FormWindowTest, TheLogHoldsAMillionLines) {
    FormHarness h;
    h.Open();
    const HWND list = h.Control("List1");
    EXPECT_NE(::GetWindowLongW(list, GWL_STYLE) & LVS_OWNERDATA, 0);
    LogList log;
    log.Attach(list);
    constexpr int kLines = 1000000;
    TextArena lines;
    for (int k = 0; k < kLines; ++k) {
        lines.Add(std::to_string(k));
    }
    log.Prepend(lines);
    ASSERT_EQ(log.size(), static_cast<std::size_t>(kLines));
    EXPECT_EQ(log.Line(0), std::to_string(kLines - 1));
    EXPECT_EQ(log.Line(kLines - 1), "0");
    EXPECT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), kLines);
}
