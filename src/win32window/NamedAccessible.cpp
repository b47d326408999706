/*
 * Gives a control a name of our choosing for screen readers. AnswerWithName hooks the window
 * procedure Answer onto the control and leaves it a heap copy of the name. When WM_GETOBJECT asks
 * for the client object, Answer wraps the system's standard object in a new NamedAccessible, which
 * replaces the name of the control itself and passes the other accessibility calls on. The wrapper
 * holds its own copy of the name and its own reference count, so one that a reader still holds
 * does not depend on the string that Answer frees at WM_NCDESTROY.
 */
#include "win32window/NamedAccessible.h"

#include <oleacc.h>
#include <utility>

namespace vistrelle {

namespace {

// The system's accessible object of a control with another name; everything else is the
// system's answer.
class NamedAccessible : public IAccessible {
public:
    // Takes over the caller's reference to `standard`: there is no AddRef here, and the destructor
    // gives that one reference back.
    NamedAccessible(IAccessible* standard, const std::wstring& name)
        : standard_(standard), name_(name) {}
    virtual ~NamedAccessible() { standard_->Release(); }
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        // These three must be answered here: passed on, they would hand out the system's object
        // and with it the system's name. One pointer serves all three, as IAccessible derives from
        // IDispatch and that from IUnknown.
        if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        // IOleWindow, IEnumVARIANT: the system's object answers for itself.
        return standard_->QueryInterface(id, out);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ::InterlockedIncrement(&count_); }
    // The count is judged by what InterlockedDecrement returns, not by reading `count_` again:
    // another thread may change it in between, and after `delete this` the member is gone.
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&count_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // The caller owns the returned BSTR and frees it.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) {
            return E_POINTER;
        }
        // `vt` is checked first because `lVal` means something only for VT_I4. CHILDID_SELF is 0,
        // so {VT_I4, 0} gets `name_`, while {VT_I4, 2}, a part inside the control, keeps the name
        // the system gives it.
        if (child.vt == VT_I4 && child.lVal == CHILDID_SELF) {
            *name = ::SysAllocString(name_.c_str());
            // The source is never null, so a null result can only mean that memory ran out; an
            // empty name still gives a valid, empty BSTR.
            return *name != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        return standard_->get_accName(child, name);
    }

    // From here on the calls hand their arguments to the system's object and return its result
    // unchanged, null checks included.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* wrong) override {
        return standard_->Invoke(member, id, locale, flags, parameters, result, exception, wrong);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        return standard_->get_accChild(child, out);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* keys) override {
        return standard_->get_accKeyboardShortcut(child, keys);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    // Leaves `name_` as it is, so get_accName goes on giving the same name for the control itself.
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    IAccessible* standard_;
    std::wstring name_;
    // Starts at 1 for whoever made the object; Answer drops that reference once the reply is
    // built.
    LONG count_ = 1;
};

// `data` is the std::wstring that AnswerWithName allocated; this procedure owns it for as long as
// it is hooked to the control.
LRESULT CALLBACK Answer(HWND control, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
    // Only the low 32 bits of `l` count. OBJID_CLIENT is -4, but on 64-bit Windows it may arrive
    // without its sign extended, as 4294967292; the cast makes that -4 again.
    if (message == WM_GETOBJECT && static_cast<LONG>(l) == OBJID_CLIENT) {
        IAccessible* standard = nullptr;
        // If the system cannot make its object, the message falls through to DefSubclassProc and
        // the control answers as it would without a name.
        if (SUCCEEDED(::CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                                  reinterpret_cast<void**>(&standard)))) {
            auto* named =
                new NamedAccessible(standard, *reinterpret_cast<const std::wstring*>(data));
            const LRESULT answer = ::LresultFromObject(IID_IAccessible, w, named);
            // LresultFromObject has taken what references it needs for the reader, so the maker's
            // own is dropped here; if it failed, this frees the wrapper and the standard object
            // with it.
            named->Release();
            return answer;
        }
    }
    // The last message a window receives, so no later query can need the name. The message itself
    // still goes on to the control below.
    if (message == WM_NCDESTROY) {
        delete reinterpret_cast<std::wstring*>(data);
        ::RemoveWindowSubclass(control, &Answer, 1);
    }
    return ::DefSubclassProc(control, message, w, l);
}

} // namespace

// Call it on the thread that owns the control, as SetWindowSubclass does not work across threads.
void AnswerWithName(HWND control, std::wstring name) {
    auto* kept = new std::wstring(std::move(name));
    // Once hooked, the string belongs to Answer. If hooking fails, Answer will never see
    // WM_NCDESTROY, so the string is freed here and the control keeps its usual name.
    if (!::SetWindowSubclass(control, &Answer, 1, reinterpret_cast<DWORD_PTR>(kept))) {
        delete kept;
    }
}

} // namespace vistrelle
