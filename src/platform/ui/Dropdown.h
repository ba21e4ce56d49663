#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace engine::ui {

// A choice among text options. The caption shows the chosen option; a click
// or submit opens a list of the options over everything else (with a blocker
// behind it that closes the list when pressed); choosing one sets `value` and
// raises `onValueChanged(value)`. Cancel closes the list.
class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        static void Reflect(FieldList<OptionData>& f) { f.Field("text", &OptionData::text); }
    };

    Ref<Text> captionText;
    std::vector<OptionData> options;
    int value = 0;
    UIEvent<int> onValueChanged;
    // Look of the generated list.
    Color listColor{0.96f, 0.96f, 0.96f, 1};
    Color itemTextColor{0.2f, 0.2f, 0.2f, 1};
    float itemHeight = 0;  // UI units; 0: the dropdown's own height

    static void Reflect(FieldList<Dropdown>& f) {
        ReflectSelectable(f);
        f.Field("captionText", &Dropdown::captionText);
        f.Field("options", &Dropdown::options);
        f.Field("value", &Dropdown::value);
        f.Field("onValueChanged", &Dropdown::onValueChanged);
        f.Field("listColor", &Dropdown::listColor);
        f.Field("itemTextColor", &Dropdown::itemTextColor);
        f.Field("itemHeight", &Dropdown::itemHeight).Unit("UI units");
    }

    Dropdown() = default;
    Dropdown(const Dropdown& other);

    // Clamps to the options; raises onValueChanged on change.
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<OptionData>& more);

    void Show();
    void Hide();
    bool isExpanded() const { return static_cast<bool>(blocker_); }
    // The generated list's root (a canvas of its own), while shown.
    GameObject* listRoot() const { return blocker_.get(); }

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;

    // Closes the owner's list on cancel from an item.
    class ListItem final : public Component, public ICancelHandler {
    public:
        Ref<Dropdown> owner;
        void OnCancel(BaseEventData&) override {
            if (Dropdown* d = owner.get()) d->Hide();
        }
    };

private:
    void Set(int v, bool notify);
    int Clamped(int v) const;
    Ref<GameObject> blocker_;
};

}
