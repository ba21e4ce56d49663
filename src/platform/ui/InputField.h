#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace engine::ui {

enum class ContentType {
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2,
    DecimalNumber = 3,
    Alphanumeric = 4,
    Name = 5,
    EmailAddress = 6,
    Password = 7,
    Pin = 8
};
LEANLINE_REFLECT_ENUM(ContentType, {"Standard", 0}, {"Autocorrected", 1}, {"IntegerNumber", 2},
                      {"DecimalNumber", 3}, {"Alphanumeric", 4}, {"Name", 5}, {"EmailAddress", 6},
                      {"Password", 7}, {"Pin", 8})

// A one-line text entry. A click (or submit while selected) starts editing;
// typed characters that the content type allows are inserted at the caret up
// to `characterLimit` (0: no limit). Enter or leaving the field ends the edit
// and raises `onEndEdit(text)`; Escape restores the text from before the edit
// and ends it too. `textComponent` shows the text (masked for passwords and
// PINs), `placeholder` shows while the text is empty.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public IUpdateSelectedHandler {
public:
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    std::string text;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    Color caretColor{0.196f, 0.196f, 0.196f, 1};
    float caretBlinkRate = 0.85f;  // blinks per second
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    static void Reflect(FieldList<InputField>& f) {
        ReflectSelectable(f);
        f.Field("textComponent", &InputField::textComponent);
        f.Field("placeholder", &InputField::placeholder);
        f.Field("text", &InputField::text);
        f.Field("characterLimit", &InputField::characterLimit).Range(0, 100000);
        f.Field("contentType", &InputField::contentType);
        f.Field("caretColor", &InputField::caretColor);
        f.Field("caretBlinkRate", &InputField::caretBlinkRate).Unit("1/s");
        f.Field("onValueChanged", &InputField::onValueChanged);
        f.Field("onEndEdit", &InputField::onEndEdit);
    }

    InputField() = default;
    InputField(const InputField& other);

    bool isFocused() const { return focused_; }
    // Characters (not bytes) before the caret.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);
    // Sets the text (cut to the limit and filtered) and raises onValueChanged.
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    void ActivateInputField();
    void DeactivateInputField();
    // Whether the content type lets `c` in at `position` of `current`.
    static bool IsValidCharacter(ContentType type, const std::vector<std::uint32_t>& current,
                                 int position, std::uint32_t c);

    void OnEnable() override;
    void LateUpdate() override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnUpdateSelected(BaseEventData& eventData) override;

private:
    void Insert(const std::string& typed);
    void Apply(std::vector<std::uint32_t> chars, bool notify);
    std::vector<std::uint32_t> Chars() const;
    void UpdateDisplay();
    void UpdateCaret();

    bool focused_ = false;
    int caret_ = 0;
    std::string originalText_;
    Ref<GameObject> caretObject_;
};

}
