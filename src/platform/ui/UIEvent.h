#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/ui/UIMethodRegistry.h"

namespace engine::ui {

// A UI event (a button's click, a toggle's change): listeners authored in the
// scene file (persistent calls, run first, in file order) and listeners added
// by code. Copying an event (instantiating a template) copies the authored
// calls only, as code listeners belong to the objects that added them.
// Args is empty or one of int, float, std::string, bool.
template <class... Args>
class UIEvent {
    static_assert(sizeof...(Args) <= 1, "UI events carry at most one value");

public:
    using Listener = std::function<void(Args...)>;

    std::vector<UIPersistentCall> persistentCalls;

    UIEvent() = default;
    UIEvent(const UIEvent& other) : persistentCalls(other.persistentCalls) {}
    UIEvent& operator=(const UIEvent& other) {
        persistentCalls = other.persistentCalls;
        return *this;
    }

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.push_back({nextId_, std::make_shared<Listener>(std::move(listener))});
        return nextId_++;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Slot& s) { return s.id == id; });
    }
    // Removes the code listeners; authored calls stay.
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    int GetPersistentEventCount() const { return static_cast<int>(persistentCalls.size()); }

    // Listeners added or removed while the event runs take effect next time.
    void Invoke(Args... args) {
        if (!persistentCalls.empty()) {
            UIArgument value = ValueOf(args...);
            auto calls = persistentCalls;
            for (const auto& call : calls)
                UIMethodRegistry::Call(call, &value);
        }
        auto slots = listeners_;
        for (const auto& s : slots)
            (*s.listener)(args...);
    }

    static constexpr UIArgument::Kind valueKind() {
        if constexpr (sizeof...(Args) == 0)
            return UIArgument::Kind::None;
        else
            return UIMethodRegistry::KindOf<std::remove_cvref_t<Args>...>();
    }

private:
    struct Slot {
        int id;
        std::shared_ptr<Listener> listener;
    };
    static UIArgument ValueOf() { return {}; }
    template <class A>
    static UIArgument ValueOf(const A& a) {
        return UIArgument::Of(a);
    }

    std::vector<Slot> listeners_;
    int nextId_ = 1;
};

namespace detail {
// Reads and writes one authored call; checks the method against the registry.
bool ReadPersistentCall(const DataValue& in, UIPersistentCall& call, UIArgument::Kind eventKind,
                        LoadContext& ctx);
DataValue WritePersistentCall(const UIPersistentCall& call);
}

}

namespace engine {

// Authored as an array of calls (see UIPersistentCall).
template <class... Args>
struct Codec<ui::UIEvent<Args...>> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {
        auto& event = *static_cast<ui::UIEvent<Args...>*>(f);
        event.persistentCalls.clear();
        if (in.isNull()) return true;
        if (!in.isArray()) return detail::ReportKind(in, "an array of calls", ctx), false;
        std::string base = ctx.fieldPath;
        bool ok = true;
        event.persistentCalls.resize(in.AsArray().size());
        for (size_t i = 0; i < in.AsArray().size(); ++i) {
            ctx.fieldPath = base + "[" + std::to_string(i) + "]";
            ok = ui::detail::ReadPersistentCall(in.AsArray()[i], event.persistentCalls[i],
                                                ui::UIEvent<Args...>::valueKind(), ctx) &&
                 ok;
        }
        ctx.fieldPath = base;
        return ok;
    }
    DataValue Write(const void* f) const override {
        DataValue a = DataValue::MakeArray();
        for (const auto& c : static_cast<const ui::UIEvent<Args...>*>(f)->persistentCalls)
            a.Push(ui::detail::WritePersistentCall(c));
        return a;
    }
    void Remap(void* f, const CloneMap& map) const override {
        for (auto& c : static_cast<ui::UIEvent<Args...>*>(f)->persistentCalls)
            if (GameObject* t = c.target.get())
                if (Object* copy = map.Find(t))
                    c.target = Ref<GameObject>(static_cast<GameObject*>(copy));
    }
    bool holdsReferences() const override { return true; }
};

}
