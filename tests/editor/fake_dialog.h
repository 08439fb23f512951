#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/template_dialog.h"

// A dialog backend without a window: it reads the template as the real one
// does, keeps each control's state, and lets a test play the user (a
// script run after WM_INITDIALOG) before the procedure sees a closing click.
class FakeDialogC : public TemplateDialogC {
public:
    // State of one control. Fields a control does not use keep their defaults, and a selection of
    // -1 means no entry is chosen.
    struct ControlS {
        std::string text;
        bool checked = false;
        std::vector<std::string> entries;
        int selection = -1;
        std::string timeFormat;
        std::int64_t time = 0;
        bool tool = false;
    };

    // Filled by run from the template bytes before the procedure sees WM_INITDIALOG.
    DialogTemplateS templ;
    // Setters create entries through operator[]. The const getters check count first, so asking
    // about an unknown id gives empty text, false, -1 or 0 without adding an entry.
    std::map<int, ControlS> controls;
    bool ended = false;
    // Meaningful only once ended is set; otherwise run returns -1.
    int result = 0;
    int colorChooserCalls = 0;
    // Colour that chooseColor hands back when it does not cancel.
    ColorRefT chooserAnswer = 0;
    // When set, chooseColor returns false and leaves the caller's colour untouched.
    bool chooserCancels = false;
    // Counts invalidate calls, so a test can check that a repaint was asked for.
    int invalidated = 0;

    void endDialog(int value) override
    {
        ended = true;
        result = value;
    }
    bool hasItem(int id) const override { return controls.count(id) != 0; }
    void setItemText(int id, const char* text) override { controls[id].text = text ? text : ""; }
    std::string itemText(int id) const override { return controls.count(id) ? controls.at(id).text : ""; }
    void checkButton(int id, bool checked) override { controls[id].checked = checked; }
    bool isButtonChecked(int id) const override { return controls.count(id) && controls.at(id).checked; }
    void resetList(int id) override { controls[id].entries.clear(); controls[id].selection = -1; }
    void addListString(int id, const char* text) override { controls[id].entries.push_back(text); }
    void setListSelection(int id, int index) override
    {
        ControlS& c = controls[id];
        // Any index outside the current entries clears the selection. For example, index 2 on two
        // entries, or any index set before entries are added, stores -1.
        c.selection = index >= 0 && index < static_cast<int>(c.entries.size()) ? index : -1;
    }
    int listSelection(int id) const override { return controls.count(id) ? controls.at(id).selection : -1; }
    void setDateTime(int id, const char* format, std::int64_t seconds) override
    {
        controls[id].timeFormat = format ? format : "";
        controls[id].time = seconds;
    }
    std::int64_t dateTime(int id) const override { return controls.count(id) ? controls.at(id).time : 0; }
    void addTool(int id) override { controls[id].tool = true; }
    // The custom palette is ignored. The call is counted whether or not it cancels.
    bool chooseColor(ColorRefT& color, ColorRefT custom[16]) override
    {
        ++colorChooserCalls;
        if (chooserCancels)
            return false;
        color = chooserAnswer;
        return true;
    }
    void invalidate() override { ++invalidated; }

    // What the procedure hears when the user acts.
    void click(TemplateDialogProcT procedure, void* user, int id)
    {
        // The id sits in the low word and the high word is zero, which is the notification code
        // Win32 uses for a plain button click.
        procedure(*this, WM_COMMAND, static_cast<WParamT>(id & 0xFFFF), 0, user);
    }
    void leaveEdit(TemplateDialogProcT procedure, void* user, int id)
    {
        // EN_KILLFOCUS goes in the high word, as Win32 sends it when an edit control loses the
        // focus.
        procedure(*this, WM_COMMAND, (static_cast<WParamT>(EN_KILLFOCUS) << 16) | static_cast<WParamT>(id), 0, user);
    }
    std::string toolTip(TemplateDialogProcT procedure, void* user, int id)
    {
        // The returned text is whatever the procedure left in tip while handling the notification.
        ToolTipTextS tip;
        tip.id = id;
        procedure(*this, WM_NOTIFY, 0, reinterpret_cast<LParamT>(&tip), user);
        return tip.text;
    }
};

// Installs itself as the dialog backend while it lives. Each dialog shown
// gets a fresh FakeDialogC: the script plays the user; a dialog the script
// did not end is closed with `closeWith` (like a click on that button).
class FakeBackendC {
public:
    using ScriptT = std::function<void(FakeDialogC& dialog, TemplateDialogProcT procedure, void* user)>;

    explicit FakeBackendC(ScriptT userScript = {}) : script(std::move(userScript))
    {
        // current() is one static slot, so only one backend is reachable at a time. It is set
        // before run is installed so that run can find this object.
        current() = this;
        // The backend that was active before is kept, and the destructor puts it back.
        previous_ = setTemplateDialogBackend(run);
    }
    ~FakeBackendC()
    {
        setTemplateDialogBackend(previous_);
        current() = nullptr;
    }
    FakeBackendC(const FakeBackendC&) = delete;
    FakeBackendC& operator=(const FakeBackendC&) = delete;

    ScriptT script;
    int shown = 0;
    // Id clicked when the script leaves the dialog open; 1 by default.
    int closeWith = 1;
    // Makes run fail as if the dialog could not be created; the attempt still counts in shown.
    bool createFails = false;
    // Copy of the most recent dialog, kept after run returns so a test can read the final control
    // state.
    FakeDialogC last;

private:
    // Function-local static holding the active backend. run receives no pointer to its backend and
    // reads it from here.
    static FakeBackendC*& current()
    {
        static FakeBackendC* backend = nullptr;
        return backend;
    }

    static int run(const void* bytes, std::size_t size, TemplateDialogProcT procedure, void* user)
    {
        // run is installed only between this class's constructor and destructor, so current() is
        // set whenever it is called.
        FakeBackendC& self = *current();
        ++self.shown;
        if (self.createFails)
            return -1;
        FakeDialogC dialog;
        if (!parseDialogTemplate(bytes, size, dialog.templ))
            return -1;
        // Each control starts with its template text, so labels and edits already hold that text
        // when WM_INITDIALOG arrives.
        for (const DialogItemTemplateS& item : dialog.templ.items)
            dialog.controls[static_cast<int>(item.id)].text = item.text;
        procedure(dialog, WM_INITDIALOG, 0, 0, user);
        if (self.script)
            self.script(dialog, procedure, user);
        // Plays a click on closeWith. If the procedure still does not end the dialog, run reports
        // -1.
        if (!dialog.ended)
            dialog.click(procedure, user, self.closeWith);
        self.last = dialog;
        return dialog.ended ? dialog.result : -1;
    }

    TemplateDialogBackendT previous_ = nullptr;
};
