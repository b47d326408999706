// The window as it shows on the screen (Wine's, on a virtual X display in the test run): a
// picture of its client area, held against the places the control table gives every control.

#include "FormHarness.h"
#include "desktop/FormLook.h"
#include "desktop/Twips.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace vistrelle;
using test::FormHarness;

namespace {

// The window's client area as it shows now, one 0x00RRGGBB value a pixel, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

Picture TakePicture(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    Picture picture;
    picture.width = client.right;
    picture.height = client.bottom;
    picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                          static_cast<std::size_t>(picture.height));
    const HDC screen = ::GetDC(window);
    const HDC memory = ::CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ before = ::SelectObject(memory, bitmap);
    // What the screen shows, children and all.
    ::BitBlt(memory, 0, 0, picture.width, picture.height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* source = static_cast<const std::uint32_t*>(bits);
    for (std::size_t k = 0; k < picture.pixels.size(); ++k) {
        picture.pixels[k] = source[k] & 0xFFFFFF;
    }
    ::SelectObject(memory, before);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return picture;
}

constexpr std::uint32_t Value(const FormColour& colour) {
    return (static_cast<std::uint32_t>(colour.red) << 16) |
           (static_cast<std::uint32_t>(colour.green) << 8) |
           static_cast<std::uint32_t>(colour.blue);
}

// Where the table puts a control, in the window's pixels at the usual size.
RECT TablePlace(const ControlPlace& control) {
    TwipsRect at = control.place;
    if (control.page > 0) {
        for (const ControlPlace& tab : kControls) {
            if (tab.kind == ControlKind::TabControl) {
                at.left += tab.place.left;
                at.top += tab.place.top;
            }
        }
    }
    return RECT{Pixels(at.left), Pixels(at.top), Pixels(at.left) + Pixels(at.width),
                Pixels(at.top) + Pixels(at.height)};
}

bool Inside(const RECT& place, int x, int y, int margin = 0) {
    return x >= place.left - margin && x < place.right + margin && y >= place.top - margin &&
           y < place.bottom + margin;
}

// Writes the picture where VISTRELLE_SCREENSHOT names a file (a BMP), for a person to look at.
void KeepPicture(const Picture& picture) {
    const char* path = std::getenv("VISTRELLE_SCREENSHOT");
    if (path == nullptr || *path == '\0') {
        return;
    }
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return;
    }
    const std::uint32_t rowBytes = static_cast<std::uint32_t>(picture.width) * 4;
    const std::uint32_t size = 54 + rowBytes * static_cast<std::uint32_t>(picture.height);
    std::uint8_t header[54] = {'B', 'M'};
    auto put = [&](int at, std::uint32_t value) {
        for (int k = 0; k < 4; ++k) {
            header[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
        }
    };
    put(2, size);
    put(10, 54);
    put(14, 40);
    put(18, static_cast<std::uint32_t>(picture.width));
    put(22, static_cast<std::uint32_t>(-picture.height));
    header[26] = 1;
    header[28] = 32;
    std::fwrite(header, 1, sizeof header, file);
    std::fwrite(picture.pixels.data(), 4, picture.pixels.size(), file);
    std::fclose(file);
}

} // namespace

// Away from every control the window is its green; inside SSTab1's body, away from the
// controls of the page shown, the tab's blue; where the table puts a field, a button or the
// log, something else is drawn.
TEST(FormScreenTest, ThePictureMatchesTheTablesPlacesAndColours) {
    FormHarness h;
    h.Open();
    ::SetWindowPos(h.window->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    ::RedrawWindow(h.window->Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    h.PumpPending();
    const Picture picture = TakePicture(h.window->Handle());
    KeepPicture(picture);
    ASSERT_EQ(picture.width, Pixels(kClientArea.width));
    ASSERT_EQ(picture.height, Pixels(kClientArea.height));

    RECT tab{};
    for (const ControlPlace& control : kControls) {
        if (control.kind == ControlKind::TabControl) {
            tab = TablePlace(control);
        }
    }
    // The tab row and the frame of the body, which the system draws in its own way.
    constexpr int kTabRow = 28;
    constexpr int kFrame = 4;
    const RECT body{tab.left + kFrame, tab.top + kTabRow, tab.right - kFrame, tab.bottom - kFrame};

    int green = 0;
    int blue = 0;
    for (int y = 0; y < picture.height; y += 3) {
        for (int x = 0; x < picture.width; x += 3) {
            bool covered = false;
            for (const ControlPlace& control : kControls) {
                // A control's own drawing may stand a pixel or two out (a focus frame).
                if ((control.page == 0 || control.page == 1) &&
                    control.kind != ControlKind::TabControl &&
                    Inside(TablePlace(control), x, y, 2)) {
                    covered = true;
                }
            }
            if (covered || (Inside(tab, x, y, 2) && !Inside(body, x, y))) {
                continue;
            }
            const std::uint32_t expected =
                Inside(body, x, y) ? Value(kTabBlue) : Value(kWindowGreen);
            ASSERT_EQ(picture.At(x, y), expected) << "at " << x << "," << y;
            ++(Inside(body, x, y) ? blue : green);
        }
    }
    // Enough of each was looked at for the comparison to mean something.
    EXPECT_GT(green, 2000);
    EXPECT_GT(blue, 500);

    for (const ControlPlace& control : kControls) {
        if (control.page > 1 ||
            (control.kind != ControlKind::TextField && control.kind != ControlKind::Button &&
             control.kind != ControlKind::ListBox)) {
            continue;
        }
        const RECT place = TablePlace(control);
        const int x = (place.left + place.right) / 2;
        const int y = (place.top + place.bottom) / 2;
        EXPECT_NE(picture.At(x, y), Value(control.page == 0 ? kWindowGreen : kTabBlue))
            << control.name << " is not drawn where the table puts it";
    }
}
