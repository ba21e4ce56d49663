/*
 * Searches object trees by name, plays a short fading message and sets the initial button focus
 * for the career screens. The functions keep no state of their own; the message lives on in
 * chained tween callbacks.
 */
#include "career/Helper.h"

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/services/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"

namespace leanline {

// Tests the parent itself first, then recurses into each child's whole subtree before its next
// sibling, so a deep match under the first child beats a direct second child.
engine::GameObject* Helper::FindChild(engine::GameObject* parent, std::string_view name) {
    if (!parent) return nullptr;
    if (parent->name == name) return parent;
    engine::Transform* t = parent->transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::GameObject* found = FindChild(t->GetChild(i)->gameObject(), name)) return found;
    return nullptr;
}

void Helper::ShowMessage(engine::ui::Text& messageUi, const std::string& msg,
                         const engine::Color& textClr, float stayDuration) {
    messageUi.text = msg;
    messageUi.gameObject()->SetActive(true);
    messageUi.color = engine::Color(textClr.r, textClr.g, textClr.b, 0.0f);
    engine::Tweener* tweens = engine::Tweener::Get();
    if (!tweens) return;
    // The callbacks run after this function has returned, when the text may be gone, so they hold
    // a Ref and test it. With a stay of 2 s the whole message takes 0.3 + 2 + 0.3 = 2.6 s.
    engine::Ref<engine::ui::Text> text(&messageUi);
    tweens->FadeAlpha(messageUi, 1.0f, kMessageFadeSeconds, 0.0f, [text, stayDuration] {
        engine::Tweener* later = engine::Tweener::Get();
        if (!text || !later) return;
        later->FadeAlpha(*text, 0.0f, kMessageFadeSeconds, stayDuration, [text] {
            if (text) text->gameObject()->SetActive(false);
        });
    });
}

void Helper::SelectFirstButton(engine::GameObject* screen) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (!screen || !events) return;
    for (engine::ui::Button* button : screen->GetComponentsInChildren<engine::ui::Button>())
        if (button->interactable) {
            events->SetSelectedGameObject(button->gameObject());
            return;
        }
}

}
