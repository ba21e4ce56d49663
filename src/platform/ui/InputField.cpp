/*
 * Edits one line of text while the field is selected. Activation remembers the current text and
 * selects the object; each update then feeds the frame's typing and keys through Insert or direct
 * edits, and these meet in Apply, which limits, stores, displays and announces the result. The
 * caret counts code points, not bytes, so callers decode the text, edit the list and set caret_
 * before handing it to Apply. Return, Escape and losing the selection all finish through
 * DeactivateInputField. LateUpdate redraws the text and the caret.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"

namespace engine::ui {

namespace {

bool IsDigit(std::uint32_t c) {
    return c >= '0' && c <= '9';
}
bool IsAsciiLetter(std::uint32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Letters beyond ASCII count as letters for names ("Zoë", "Łukasz").
bool IsLetter(std::uint32_t c) {
    // A coarse test: every code point from U+00C0 up passes except the multiplication and division
    // signs.
    return IsAsciiLetter(c) || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

std::string Encode(const std::vector<std::uint32_t>& chars) {
    std::string s;
    for (std::uint32_t c : chars)
        RichText::AppendUtf8(c, s);
    return s;
}

}

// A copy starts out of edit mode with no caret object of its own.
InputField::InputField(const InputField& other)
    : Selectable(other),
      textComponent(other.textComponent),
      placeholder(other.placeholder),
      text(other.text),
      characterLimit(other.characterLimit),
      contentType(other.contentType),
      caretColor(other.caretColor),
      caretBlinkRate(other.caretBlinkRate),
      onValueChanged(other.onValueChanged),
      onEndEdit(other.onEndEdit) {}

// Judges c as if inserted at pos in cur, so pos must lie between 0 and cur's size. Only the step
// is checked, not the finished value: a lone "-" passes as the start of a number.
bool InputField::IsValidCharacter(ContentType type, const std::vector<std::uint32_t>& cur, int pos,
                                  std::uint32_t c) {
    // Control characters never enter a one-line field.
    if (c < 0x20 || c == 0x7F) return false;
    auto has = [&](std::uint32_t x) { return std::find(cur.begin(), cur.end(), x) != cur.end(); };
    switch (type) {
        case ContentType::Standard:
        case ContentType::Autocorrected:
        case ContentType::Password:
            return true;
        case ContentType::IntegerNumber:
            // In "-5" nothing may go in front of the minus, so a digit at position 0 is refused.
            if (IsDigit(c)) return !(pos == 0 && !cur.empty() && cur[0] == '-');
            return c == '-' && pos == 0 && !has('-');
        case ContentType::DecimalNumber:
            if (IsDigit(c)) return !(pos == 0 && !cur.empty() && cur[0] == '-');
            if (c == '-') return pos == 0 && !has('-');
            return c == '.' && !has('.') && !(pos == 0 && !cur.empty() && cur[0] == '-');
        case ContentType::Pin:
            return IsDigit(c);
        case ContentType::Alphanumeric:
            return IsDigit(c) || IsAsciiLetter(c);
        case ContentType::Name:
            if (IsLetter(c)) return true;
            if (c == ' ' || c == '\'' || c == '-') {
                // No leading separator and no two in a row.
                if (pos == 0) return false;
                std::uint32_t before = cur[static_cast<size_t>(pos - 1)];
                return before != ' ' && before != '\'' && before != '-';
            }
            return false;
        case ContentType::EmailAddress:
            if (IsDigit(c) || IsAsciiLetter(c)) return true;
            if (c == '@') return !has('@');
            // The cast keeps only the low byte, which would make U+0121 look like '!'; the bound
            // below rules that out.
            return std::string_view("!#$%&'*+-/=?^_`{|}~.").find(static_cast<char>(c)) !=
                       std::string_view::npos &&
                   c < 0x80;
    }
    return false;
}

// One entry per code point: "Zoë" is four bytes but three entries, so a caret at 3 is its end.
std::vector<std::uint32_t> InputField::Chars() const {
    std::vector<std::uint32_t> chars;
    RichText::DecodeUtf8(text, chars);
    return chars;
}

// Text beyond characterLimit is cut from the end; a limit of 0 or less means none. The caret is
// clamped even if the text turns out unchanged, but then no event fires. Text and display are
// updated before listeners run, so they see the new state.
void InputField::Apply(std::vector<std::uint32_t> chars, bool notify) {
    if (characterLimit > 0 && static_cast<int>(chars.size()) > characterLimit)
        chars.resize(static_cast<size_t>(characterLimit));
    std::string next = Encode(chars);
    caret_ = std::clamp(caret_, 0, static_cast<int>(chars.size()));
    if (next == text) return;
    text = std::move(next);
    UpdateDisplay();
    if (notify) onValueChanged.Invoke(text);
}

void InputField::SetText(const std::string& value) {
    std::vector<std::uint32_t> in, out;
    RichText::DecodeUtf8(value, in);
    // Each character is tested against what has been accepted so far, as if typed at the end:
    // "12-3" in an integer field becomes "123".
    for (std::uint32_t c : in)
        if (IsValidCharacter(contentType, out, static_cast<int>(out.size()), c)) out.push_back(c);
    caret_ = static_cast<int>(out.size());
    Apply(std::move(out), true);
}

// Filters and moves the caret just as SetText does, but leaves onValueChanged silent, for callers
// that must not trigger their own listener.
void InputField::SetTextWithoutNotify(const std::string& value) {
    std::vector<std::uint32_t> in, out;
    RichText::DecodeUtf8(value, in);
    for (std::uint32_t c : in)
        if (IsValidCharacter(contentType, out, static_cast<int>(out.size()), c)) out.push_back(c);
    caret_ = static_cast<int>(out.size());
    Apply(std::move(out), false);
}

void InputField::SetCaretPosition(int position) {
    caret_ = std::clamp(position, 0, static_cast<int>(Chars().size()));
}

void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    // Set before the selection changes, so a call back into this method during that change returns
    // at once. originalText_ is what Escape restores.
    focused_ = true;
    originalText_ = text;
    caret_ = static_cast<int>(Chars().size());
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
        es->SetSelectedGameObject(gameObject());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again does not raise
    // onEndEdit twice.
    focused_ = false;
    UpdateCaret();
    onEndEdit.Invoke(text);
}

void InputField::OnEnable() {
    // The field shows its text as typed, tags and all.
    if (Text* t = textComponent.get()) t->supportRichText = false;
    UpdateDisplay();
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    // text is a public field, so this picks up values assigned without going through Apply.
    UpdateDisplay();
    UpdateCaret();
}

void InputField::OnDeselect(BaseEventData& e) {
    // Moving the selection elsewhere ends the edit and keeps what was typed.
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    // Enter while editing is handled with the typing; this starts an edit.
    if (!focused_) ActivateInputField();
}

void InputField::Insert(const std::string& typed) {
    std::vector<std::uint32_t> in;
    RichText::DecodeUtf8(typed, in);
    std::vector<std::uint32_t> chars = Chars();
    caret_ = std::clamp(caret_, 0, static_cast<int>(chars.size()));
    // With a limit of 5, typing "defg" at the end of "abc" gives "abcde". Reaching the limit stops
    // the loop, while an invalid character is merely skipped and the rest still goes in.
    for (std::uint32_t c : in) {
        if (characterLimit > 0 && static_cast<int>(chars.size()) >= characterLimit) break;
        if (!IsValidCharacter(contentType, chars, caret_, c)) continue;
        chars.insert(chars.begin() + caret_, c);
        ++caret_;
    }
    Apply(std::move(chars), true);
}

void InputField::OnUpdateSelected(BaseEventData& e) {
    if (!focused_) return;
    EventSystem* es = EventSystem::current();
    if (!es) return;
    // Editing takes the keyboard: arrows move the caret, not the selection.
    e.Use();
    const UIInputFrame& frame = es->inputFrame();
    // Typed text goes in before the keys are handled, so a Return in the same frame ends the edit
    // with that text included.
    if (!frame.text.empty()) Insert(frame.text);
    for (UIKey key : frame.keys) {
        // Return, Escape or a listener may end the edit midway; the frame's remaining keys are
        // then ignored.
        if (!focused_) break;
        // Decoded again for each key, because the previous key or a listener may have changed the
        // text.
        std::vector<std::uint32_t> chars = Chars();
        int n = static_cast<int>(chars.size());
        switch (key) {
            case UIKey::Backspace:
                if (caret_ > 0) {
                    chars.erase(chars.begin() + (caret_ - 1));
                    // Moved here because Apply only clamps the caret; otherwise it would sit one
                    // character too far right when deleting mid-text.
                    --caret_;
                    Apply(std::move(chars), true);
                }
                break;
            case UIKey::Delete:
                if (caret_ < n) {
                    chars.erase(chars.begin() + caret_);
                    Apply(std::move(chars), true);
                }
                break;
            case UIKey::Left:
                caret_ = std::max(0, caret_ - 1);
                break;
            case UIKey::Right:
                caret_ = std::min(n, caret_ + 1);
                break;
            case UIKey::Home:
                caret_ = 0;
                break;
            case UIKey::End:
                caret_ = n;
                break;
            case UIKey::Return:
                DeactivateInputField();
                break;
            case UIKey::Escape: {
                std::vector<std::uint32_t> original;
                RichText::DecodeUtf8(originalText_, original);
                caret_ = static_cast<int>(original.size());
                // Listeners hear of the restored value if it differs from the current one, and
                // then onEndEdit receives it.
                Apply(std::move(original), true);
                DeactivateInputField();
                break;
            }
        }
    }
}

void InputField::UpdateDisplay() {
    if (Text* t = textComponent.get()) {
        // One asterisk per code point, so caret positions match the masked text. Only the display
        // is masked; text keeps the real value.
        if (contentType == ContentType::Password || contentType == ContentType::Pin)
            t->text = std::string(Chars().size(), '*');
        else
            t->text = text;
    }
    // Hidden through the tint's alpha, which leaves the placeholder's own colour alone.
    if (Graphic* p = placeholder.get()) p->SetTint(Color(1, 1, 1, text.empty() ? 1.0f : 0.0f));
}

void InputField::UpdateCaret() {
    Text* t = textComponent.get();
    if (!t) return;
    GameObject* caret = caretObject_.get();
    if (!focused_) {
        if (caret) caret->SetActive(false);
        return;
    }
    // Created on the first edit as a child of the text, then hidden and shown again for later
    // ones.
    if (!caret) {
        caret = GameObject::Create("Caret", t->gameObject());
        auto* r = caret->AddComponent<RectTransform>();
        // Anchors and pivot at the bottom left make anchoredPosition an offset from the text
        // rectangle's lower left corner.
        r->anchorMin = r->anchorMax = Vector2::zero;
        r->pivot = Vector2::zero;
        auto* image = caret->AddComponent<Image>();
        image->raycastTarget = false;
        caretObject_ = Ref<GameObject>(caret);
    }
    caret->SetActive(true);
    auto* textRect = t->GetComponent<RectTransform>();
    auto* r = caret->GetComponent<RectTransform>();
    auto* image = caret->GetComponent<Image>();
    if (!textRect || !r || !image) return;
    Rect rect = textRect->rect();
    // The root turns an area scale into a length scale: a determinant of 4 means 2 pixels per
    // unit.
    float ppu = std::sqrt(std::abs(textRect->LocalToScreen().determinant()));
    const TextGenerator& gen = t->Layout(rect, ppu > 0 ? ppu : 1.0f);
    const auto& stops = gen.carets();
    if (stops.empty()) return;
    const auto& stop =
        stops[static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(stops.size()) - 1))];
    // With rect.x at -80 and a stop at -50 the offset is 30. Vertically the caret starts at the
    // line's descent, below the baseline.
    r->anchoredPosition = {stop.x - rect.x, stop.baseline - stop.descent - rect.y};
    // Two screen pixels wide but never under one unit: at 4 pixels per unit, 0.5 is raised to 1.
    r->sizeDelta = {std::max(1.0f, 2.0f / (ppu > 0 ? ppu : 1.0f)), stop.ascent + stop.descent};
    // On for the first half of each blink.
    bool on = true;
    // A rate of 2 gives a period of 0.5 s with the caret visible for the first 0.25 s; zero or
    // less keeps it steadily on.
    if (caretBlinkRate > 0) {
        double period = 1.0 / caretBlinkRate;
        on = std::fmod(Time::unscaledTime(), period) < period * 0.5;
    }
    image->color = caretColor;
    image->SetTint(Color(1, 1, 1, on ? 1.0f : 0.0f));
}

}
