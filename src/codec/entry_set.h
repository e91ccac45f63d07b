#pragma once
// Entry sets: the data description of one project-file section (section name, factory, ordered
// typed entries) and the value copy between two objects of a class. The registry holds the sets
// in registration order, which is the order in which the loader matches section lines.
//
// A class declares its section once at start-up; the object type T derives from TFLObject:
//
//   TFLSet& set = registry.Register<TTank>("PXTANK", [](const TLoadContext* c) { return NewTank(c); })
//                     .String("denom", &TTank::GetName, &TTank::SetName)
//                     .IntXY("position", &TTank::GetLeft, &TTank::SetLeft, &TTank::GetTop, &TTank::SetTop)
//                     .Color("color", 1, &TTank::GetColor, &TTank::SetColor) // indexed, index 1
//                     .Set();
//
// Accessors are member functions of T or of a base of T, callables taking T& first, or data
// members (for plain structures). Getters write an out parameter or return the value; setters
// take the value as an in-out parameter (or by value or const reference). Accessors of indexed
// entries may take the entry's index before the value:
//   getter: void(V&), V(), void(int, V&), V(int)    setter: void(V&), void(int, V&)
// Value types: TFLEInteger int32_t, TFLEReal double, TFLEBool bool, TFLEColor uint32_t,
// TFLEString std::string (UTF-8), TFLEFont TFLFont, TFLEEnum int, TFLEIntXY two int32_t pairs.
// The factory returns the object to fill (T* or nullptr to skip the section); it is called with
// the context the load was started with (or without arguments, when it takes none). The codec
// never owns or frees objects.
#include "codec/entries.h"
#include "codec/load_context.h"

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class TFLSet {
public:
    using Factory = std::function<TFLObject*(const TLoadContext*)>;
    using AcceptsFn = bool (*)(const TFLObject&);

    TFLSet(std::string name, Factory factory, AcceptsFn accepts)
        : name_(std::move(name)), factory_(std::move(factory)), accepts_(accepts) {}
    TFLSet(const TFLSet&) = delete;
    TFLSet& operator=(const TFLSet&) = delete;

    const std::string& Name() const { return name_; }
    // The object that a section read from the file fills; nullptr skips the section.
    TFLObject* Create(const TLoadContext* context) const { return factory_ ? factory_(context) : nullptr; }
    // Whether obj is of the class this set describes.
    bool Accepts(const TFLObject& obj) const { return accepts_(obj); }

    size_t Count() const { return entries_.size(); }
    const TFLEintrag& Entry(size_t i) const { return *entries_[i]; }
    TFLEintrag& Entry(size_t i) { return *entries_[i]; }
    TFLEintrag* Find(std::string_view key) const;
    void Append(std::unique_ptr<TFLEintrag> entry) { entries_.push_back(std::move(entry)); }

    // Copies every entry (also those not saved) from source to target, in entry order.
    // Returns false, copying nothing, if either object is not of this set's class.
    bool ValueCopy(TFLObject& source, TFLObject& target) const;

private:
    std::string name_;
    Factory factory_;
    AcceptsFn accepts_;
    std::vector<std::unique_ptr<TFLEintrag>> entries_;
};

namespace fl_detail {

template <class> inline constexpr bool kUnsupported = false;

// Whether f(args...) is valid and returns nothing (an out-parameter getter).
template <class F, class... A> constexpr bool ReturnsVoid() {
    if constexpr (std::is_invocable_v<F, A...>)
        return std::is_void_v<std::invoke_result_t<F, A...>>;
    else
        return false;
}

template <class V, class T, class G> void CallGet(const G& g, T& obj, int index, V& v) {
    if constexpr (ReturnsVoid<const G&, T&, int, V&>())
        std::invoke(g, obj, index, v);
    else if constexpr (ReturnsVoid<const G&, T&, V&>())
        std::invoke(g, obj, v);
    else if constexpr (std::is_invocable_v<const G&, T&, int>)
        v = std::invoke(g, obj, index);
    else if constexpr (std::is_invocable_v<const G&, T&>)
        v = std::invoke(g, obj);
    else
        static_assert(kUnsupported<G>, "getter must be void(V&), V(), void(int, V&) or V(int)");
}

template <class V, class T, class S> void CallSet(const S& s, T& obj, int index, V& v) {
    if constexpr (std::is_member_object_pointer_v<S>)
        obj.*s = v;
    else if constexpr (std::is_invocable_v<const S&, T&, int, V&>)
        std::invoke(s, obj, index, v);
    else if constexpr (std::is_invocable_v<const S&, T&, V&>)
        std::invoke(s, obj, v);
    else
        static_assert(kUnsupported<S>, "setter must be void(V&), void(int, V&) or a data member");
}

template <class V, class T, class G, class S> TFLAccessor<V> Bind(G get, S set) {
    static_assert(std::is_base_of_v<TFLObject, T>, "objects with a section derive from TFLObject");
    return TFLAccessor<V>{
        [get = std::move(get)](TFLObject& o, int i, V& v) { CallGet<V>(get, static_cast<T&>(o), i, v); },
        [set = std::move(set)](TFLObject& o, int i, V& v) { CallSet<V>(set, static_cast<T&>(o), i, v); }};
}

} // namespace fl_detail

// Appends typed entries for objects of type T to a set. Each method has a plain form and an
// indexed form (the index follows the key).
template <class T> class TFLSetBuilder {
public:
    explicit TFLSetBuilder(TFLSet& set) : set_(&set) {}

    TFLSet& Set() const { return *set_; }
    TFLEintrag& Last() const { return set_->Entry(set_->Count() - 1); }
    // The last entry is written only for the objects rule (a predicate on const T&) holds for.
    template <class P> TFLSetBuilder& SaveIf(P rule) {
        Last().SetSaveRule([r = std::move(rule)](const TFLObject& o) { return r(static_cast<const T&>(o)); });
        return *this;
    }

#define PX_FL_TYPED_ENTRY(Method, Entry, V)                                                                  \
    template <class G, class S> TFLSetBuilder& Method(std::string key, G get, S set) {                       \
        return Add<Entry, V>(std::move(key), 0, false, std::move(get), std::move(set));                      \
    }                                                                                                        \
    template <class G, class S> TFLSetBuilder& Method(std::string key, int index, G get, S set) {            \
        return Add<Entry, V>(std::move(key), index, true, std::move(get), std::move(set));                   \
    }
    PX_FL_TYPED_ENTRY(Integer, TFLEInteger, int32_t)
    PX_FL_TYPED_ENTRY(Real, TFLEReal, double)
    PX_FL_TYPED_ENTRY(Bool, TFLEBool, bool)
    PX_FL_TYPED_ENTRY(Color, TFLEColor, uint32_t)
    PX_FL_TYPED_ENTRY(String, TFLEString, std::string)
    PX_FL_TYPED_ENTRY(Font, TFLEFont, TFLFont)
#undef PX_FL_TYPED_ENTRY

    template <class G, class S>
    TFLSetBuilder& Enum(std::string key, std::vector<std::string> names, G get, S set) {
        return Enum(std::move(key), 0, false, std::move(names), std::move(get), std::move(set));
    }
    template <class G, class S>
    TFLSetBuilder& Enum(std::string key, int index, std::vector<std::string> names, G get, S set) {
        return Enum(std::move(key), index, true, std::move(names), std::move(get), std::move(set));
    }

    template <class GX, class SX, class GY, class SY>
    TFLSetBuilder& IntXY(std::string key, GX getX, SX setX, GY getY, SY setY) {
        return IntXY(std::move(key), 0, false, std::move(getX), std::move(setX), std::move(getY),
                     std::move(setY));
    }
    template <class GX, class SX, class GY, class SY>
    TFLSetBuilder& IntXY(std::string key, int index, GX getX, SX setX, GY getY, SY setY) {
        return IntXY(std::move(key), index, true, std::move(getX), std::move(setX), std::move(getY),
                     std::move(setY));
    }

private:
    static void CheckKey([[maybe_unused]] const std::string& key) {
        // The loader splits lines at the first blank and ends a section at a line starting "P".
        assert(!key.empty() && key.front() != 'P' && key.find(' ') == std::string::npos);
    }

    template <class E, class V, class G, class S>
    TFLSetBuilder& Add(std::string key, int index, bool indexed, G get, S set) {
        CheckKey(key);
        set_->Append(std::make_unique<E>(std::move(key), index, indexed,
                                         fl_detail::Bind<V, T>(std::move(get), std::move(set))));
        return *this;
    }

    template <class G, class S>
    TFLSetBuilder& Enum(std::string key, int index, bool indexed, std::vector<std::string> names, G get,
                        S set) {
        CheckKey(key);
        set_->Append(std::make_unique<TFLEEnum>(std::move(key), index, indexed, std::move(names),
                                                fl_detail::Bind<int, T>(std::move(get), std::move(set))));
        return *this;
    }

    template <class GX, class SX, class GY, class SY>
    TFLSetBuilder& IntXY(std::string key, int index, bool indexed, GX getX, SX setX, GY getY, SY setY) {
        CheckKey(key);
        set_->Append(std::make_unique<TFLEIntXY>(
            std::move(key), index, indexed, fl_detail::Bind<int32_t, T>(std::move(getX), std::move(setX)),
            fl_detail::Bind<int32_t, T>(std::move(getY), std::move(setY))));
        return *this;
    }

    TFLSet* set_;
};

// The sections of the program in their fixed order: the start-up registers them so, and the
// registry keeps this order even if a class happens to register earlier. Other names follow
// these, in registration order.
inline constexpr std::string_view kFLSectionOrder[] = {
    "PXSHEET",         "PXGENERAL",     "PXCOMPORT",    "PXUDPPORT",     "PXTCPCLIENTPORT",
    "PXTCPSERVERPORT", "PXMQTTPORT",    "PXANALOGDISP", "PXNUMERICDISP", "PXTIMECHART",
    "PXXYCHART",       "PXREMOTELABEL", "PXSTRINGSEND", "PXBUTTON",      "PXLED",
    "PXBLINKLED",      "PXFILEREC",     "PXPICTURE",    "PXSWITCH",      "PXINOUT",
    "PXBarGraph",      "PXNUMERICOUT",  "PXCLOCK",      "PXBEEP",        "PXMultiLED"};

// The ordered list of all entry sets.
class TFLRegistry {
public:
    // Creates the set of class T. factory: a callable returning T* (or nullptr), taking the load's
    // context (const TLoadContext*) or nothing.
    template <class T, class F> TFLSetBuilder<T> Register(std::string name, F factory) {
        static_assert(std::is_base_of_v<TFLObject, T>, "objects with a section derive from TFLObject");
        assert(name.starts_with('P') && !Find(name));
        auto accepts = [](const TFLObject& o) { return dynamic_cast<const T*>(&o) != nullptr; };
        auto create = [f = std::move(factory)](const TLoadContext* context) -> TFLObject* {
            T* obj;
            if constexpr (std::is_invocable_v<F&, const TLoadContext*>)
                obj = f(context);
            else
                obj = f();
            return obj;
        };
        return TFLSetBuilder<T>(
            Insert(std::make_unique<TFLSet>(std::move(name), std::move(create), +accepts)));
    }

    size_t Count() const { return sets_.size(); }
    TFLSet& Set(size_t i) const { return *sets_[i]; }
    // The set with exactly this name, or nullptr.
    TFLSet* Find(std::string_view name) const;
    // The first set, in registration order, whose name stands at the start of the line.
    TFLSet* SectionOf(std::string_view line) const;

private:
    TFLSet& Insert(std::unique_ptr<TFLSet> set);

    std::vector<std::unique_ptr<TFLSet>> sets_;
};
