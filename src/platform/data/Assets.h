#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"

namespace engine {

// Named assets (templates, materials, meshes, clips, textures), loaded once per
// name on first use and kept until the engine shuts down. Each asset kind plugs
// in a loader; code-made assets can be added under a name.
class Assets {
public:
    using Loader =
        std::function<std::shared_ptr<Object>(std::string_view name, std::string* error)>;

    template <class T>
    static void RegisterLoader(
        std::function<std::shared_ptr<T>(std::string_view, std::string*)> load) {
        SetLoader(typeid(T), [load](std::string_view name, std::string* error) {
            return std::static_pointer_cast<Object>(load(name, error));
        });
    }
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name, std::string* error = nullptr) {
        return std::static_pointer_cast<T>(LoadAny(typeid(T), name, error));
    }
    template <class T>
    static void Add(std::string name, std::shared_ptr<T> asset) {
        AddAny(typeid(T), std::move(name), std::static_pointer_cast<Object>(std::move(asset)));
    }
    // The name an asset was loaded or added under; empty for unnamed ones.
    static std::string NameOf(const Object* asset);
    // Forgets every loaded asset (loaders stay registered).
    static void Clear();

private:
    static void SetLoader(std::type_index type, Loader loader);
    static std::shared_ptr<Object> LoadAny(std::type_index type, std::string_view name,
                                           std::string* error);
    static void AddAny(std::type_index type, std::string name, std::shared_ptr<Object> asset);
};

// A field that names an asset; written to files as the asset's name.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::shared_ptr<T> asset) : asset_(std::move(asset)) {}
    T* get() const { return asset_.get(); }
    T* operator->() const { return asset_.get(); }
    T& operator*() const { return *asset_; }
    explicit operator bool() const { return static_cast<bool>(asset_); }
    const std::shared_ptr<T>& shared() const { return asset_; }
    std::string name() const { return Assets::NameOf(asset_.get()); }
    friend bool operator==(const AssetRef& a, const AssetRef& b) { return a.asset_ == b.asset_; }

private:
    std::shared_ptr<T> asset_;
};

template <class T>
struct Codec<AssetRef<T>> : FieldCodec {
    bool Read(const DataValue& in, void* f, LoadContext& ctx) const override {
        auto* ref = static_cast<AssetRef<T>*>(f);
        if (in.isNull() || (in.isString() && in.AsString().empty())) {
            *ref = {};
            return true;
        }
        if (!in.isString()) return detail::ReportKind(in, "an asset name", ctx), false;
        std::string error;
        auto asset = Assets::Load<T>(in.AsString(), &error);
        if (!asset) {
            ctx.Error(error.empty() ? "unknown asset \"" + in.AsString() + "\"" : error);
            return false;
        }
        *ref = AssetRef<T>(std::move(asset));
        return true;
    }
    DataValue Write(const void* f) const override {
        auto* ref = static_cast<const AssetRef<T>*>(f);
        if (!*ref) return nullptr;
        return ref->name();
    }
};

}
