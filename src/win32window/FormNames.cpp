/*
 * Collects pairs of control and name, then publishes each name to screen readers, first through
 * the system's annotation service and otherwise through AnswerWithName. Names come from the
 * captions of labels and check boxes or from fixed texts. The handles must already exist, so this
 * runs after CreateControls. The include of initguid.h stands before oleacc.h so that the
 * accessibility GUIDs used here are defined in this file.
 */
#include "win32window/FormNames.h"

#include "desktop/FormLook.h"
#include "platform/Platform.h"
#include "win32window/NamedAccessible.h"
#include "win32window/WindowsApi.h"

#include <initguid.h>
#include <oleacc.h>
#include <string>
#include <utility>

namespace vistrelle {

namespace {

HWND Of(const FormHandles& controls, std::string_view name) {
    for (std::size_t k = 0; k < kControls.size(); ++k) {
        if (kControls[k].name == name) {
            return controls[k];
        }
    }
    return nullptr;
}

// A caption as a name: without the colour a label ends in ("File location:").
std::string_view AsName(std::string_view caption) {
    return !caption.empty() && caption.back() == ':' ? caption.substr(0, caption.size() - 1)
                                                     : caption;
}

} // namespace

HWND NameControls(HWND form, const FormHandles& controls) {
    std::vector<std::pair<HWND, std::string_view>> names;
    for (std::size_t k = 0; k < kControls.size(); ++k) {
        // The label's row supplies the text and its buddy's row the control that receives it;
        // labels without a buddy add nothing.
        if (const std::size_t buddy = BuddyOf(kControls[k]); buddy != kNoBuddy) {
            names.emplace_back(controls[buddy], AsName(kControls[k].caption));
        }
    }
    // "Use transition effects with a duration of [3]": the check box's caption reads as the
    // field's label.
    for (const auto& [field, box] : {std::pair{"txtTransitionDuration", "chkUseTrans"},
                                     std::pair{"txtRotationDuration", "chkAutoMove"}}) {
        for (const ControlPlace& control : kControls) {
            if (control.name == box) {
                names.emplace_back(Of(controls, field), control.caption);
            }
        }
    }
    names.emplace_back(Of(controls, "Command1"), kCommand1Name);
    names.emplace_back(Of(controls, "Command3"), kCommand3Name);
    names.emplace_back(Of(controls, "List1"), kList1Name);

    // The system's annotation service where it sets names (Windows); where it has none or
    // cannot (Wine), each control answers with its name itself.
    IAccPropServices* service = nullptr;
    // This needs COM initialised on the calling thread. If it is not, creation fails and every
    // control takes the fallback below.
    if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IAccPropServices, reinterpret_cast<void**>(&service)))) {
        service = nullptr;
    }
    for (const auto& [control, name] : names) {
        std::wstring wide = platform::SystemFromUtf8(name);
        // The choice falls for each control separately, so one refused name does not cost the
        // others the service.
        if (service == nullptr ||
            FAILED(service->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                           PROPID_ACC_NAME, wide.c_str()))) {
            AnswerWithName(control, std::move(wide));
        }
    }
    if (service != nullptr) {
        service->Release();
    }

    // The form owns the tooltip window, so the system destroys it together with the form.
    const HWND tips = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0,
                                        0, 0, form, nullptr, nullptr, nullptr);
    for (const auto& [button, what] :
         {std::pair{"Command1", kCommand1Name}, std::pair{"Command3", kCommand3Name}}) {
        std::wstring text = platform::SystemFromUtf8(what);
        TOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        // TTF_IDISHWND makes uId a window handle, so the whole button is the hover area;
        // TTF_SUBCLASS lets the tooltip watch the button's mouse messages without the form
        // relaying them.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = form;
        tool.uId = reinterpret_cast<UINT_PTR>(Of(controls, button));
        tool.lpszText = text.data();
        ::SendMessageW(tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    return tips;
}

} // namespace vistrelle
