#pragma once
// Typed entries of a project-file section: one key, its value text and the accessor pair that
// reads and writes the value on an object. See entry_set.h for how a class declares its entries.
//
// Value texts (after "key "):
//   TFLEInteger  -12              TFLEReal  12,5 (comma; point or comma read)
//   TFLEBool     true / false     TFLEColor $00C0C0C0 (decimal or $hex read)
//   TFLEIntXY    x=20 y=30        TFLEString "text"
//   TFLEFont     name="DejaVu Sans" size=10 color=$00000000 style=bold,italic
//   TFLEEnum     one of the entry's names (read without regard to case)
// A value text that does not parse leaves the setter uncalled, so the object keeps its value.
#include "protocol/fl_object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A font as the project file stores it; the GUI converts it to and from its own font type.
struct TFLFont {
    static constexpr int kMaxSize = 1000; // larger sizes in a file are not taken

    std::string name; // empty: the toolkit's default face
    int size = 0;     // points; 0: the toolkit's default size
    uint32_t color = 0;
    bool bold = false;
    bool italic = false;
    bool strikeout = false;
    bool underline = false;

    bool operator==(const TFLFont&) const = default;
};

// Getter and setter of one value, bound to the object at each call. The int is the entry's index
// (0 unless the entry belongs to a numbered group).
template <class V> struct TFLAccessor {
    std::function<void(TFLObject&, int, V&)> get;
    std::function<void(TFLObject&, int, V&)> set;
};

class TFLEintrag {
public:
    TFLEintrag(std::string key, int index, bool indexed)
        : key_(std::move(key)), index_(index), indexed_(indexed) {}
    virtual ~TFLEintrag() = default;
    TFLEintrag(const TFLEintrag&) = delete;
    TFLEintrag& operator=(const TFLEintrag&) = delete;

    const std::string& Key() const { return key_; }
    int Index() const { return index_; }
    bool Indexed() const { return indexed_; }
    // Whether obj writes this entry: always, unless the entry has a save rule (a member of a
    // numbered group beyond the object's count, a value that is written only when not at its
    // default). The rule reads the object only, so a file never depends on the order of calls.
    bool Saves(const TFLObject& obj) const { return !saveRule_ || saveRule_(obj); }
    void SetSaveRule(std::function<bool(const TFLObject&)> rule) { saveRule_ = std::move(rule); }

    // Appends the value text of obj to out.
    virtual void GetLine(TFLObject& obj, std::string& out) const = 0;
    // Parses a value text and, if it parses, calls the setter on obj. Returns whether it did.
    virtual bool Load(TFLObject& obj, std::string_view value) const = 0;
    // Reads the value from source and gives it to target.
    virtual void ValueCopy(TFLObject& source, TFLObject& target) const = 0;

private:
    std::string key_;
    int index_;
    bool indexed_;
    std::function<bool(const TFLObject&)> saveRule_;
};

// An entry with one value of type V and one accessor pair.
template <class V> class TFLETyped : public TFLEintrag {
public:
    TFLETyped(std::string key, int index, bool indexed, TFLAccessor<V> acc)
        : TFLEintrag(std::move(key), index, indexed), acc_(std::move(acc)) {}

    void GetLine(TFLObject& obj, std::string& out) const override {
        V v{};
        acc_.get(obj, Index(), v);
        FormatValue(v, out);
    }
    bool Load(TFLObject& obj, std::string_view value) const override {
        V v{};
        if (!ParseValue(obj, value, v))
            return false;
        acc_.set(obj, Index(), v);
        return true;
    }
    void ValueCopy(TFLObject& source, TFLObject& target) const override {
        V v{};
        acc_.get(source, Index(), v);
        acc_.set(target, Index(), v);
    }

protected:
    virtual void FormatValue(const V& v, std::string& out) const = 0;
    virtual bool ParseValue(TFLObject& obj, std::string_view text, V& v) const = 0;

private:
    TFLAccessor<V> acc_;
};

class TFLEInteger : public TFLETyped<int32_t> {
public:
    using TFLETyped::TFLETyped;
    static void Format(int32_t v, std::string& out);
    // An optional "-" and one or more digits, nothing else, within 32 bits.
    static bool Parse(std::string_view text, int32_t& v);

protected:
    void FormatValue(const int32_t& v, std::string& out) const override { Format(v, out); }
    bool ParseValue(TFLObject&, std::string_view text, int32_t& v) const override { return Parse(text, v); }
};

class TFLEReal : public TFLETyped<double> {
public:
    using TFLETyped::TFLETyped;
    // General form, up to 15 significant digits, comma as decimal separator.
    static void Format(double v, std::string& out);
    // Comma or point as the decimal separator; finite doubles only.
    static bool Parse(std::string_view text, double& v);

protected:
    void FormatValue(const double& v, std::string& out) const override { Format(v, out); }
    bool ParseValue(TFLObject&, std::string_view text, double& v) const override { return Parse(text, v); }
};

class TFLEBool : public TFLETyped<bool> {
public:
    using TFLETyped::TFLETyped;
    static void Format(bool v, std::string& out);
    // Text beginning with "true" or "false" (case-sensitive).
    static bool Parse(std::string_view text, bool& v);

protected:
    void FormatValue(const bool& v, std::string& out) const override { Format(v, out); }
    bool ParseValue(TFLObject& obj, std::string_view text, bool& v) const override;
};

class TFLEColor : public TFLETyped<uint32_t> {
public:
    using TFLETyped::TFLETyped;
    // "$" and exactly 8 uppercase hexadecimal digits.
    static void Format(uint32_t v, std::string& out);
    // Decimal (optional "-", 32-bit) or "$" and 1 to 8 hexadecimal digits.
    static bool Parse(std::string_view text, uint32_t& v);

protected:
    void FormatValue(const uint32_t& v, std::string& out) const override { Format(v, out); }
    bool ParseValue(TFLObject&, std::string_view text, uint32_t& v) const override { return Parse(text, v); }
};

class TFLEString : public TFLETyped<std::string> {
public:
    using TFLETyped::TFLETyped;
    // The text without leading and trailing blanks, in double quotes (also when it holds quotes).
    static void Format(std::string_view v, std::string& out);
    // Everything between a leading and a trailing double quote.
    static bool Parse(std::string_view text, std::string& v);

protected:
    void FormatValue(const std::string& v, std::string& out) const override { Format(v, out); }
    bool ParseValue(TFLObject&, std::string_view text, std::string& v) const override {
        return Parse(text, v);
    }
};

class TFLEFont : public TFLETyped<TFLFont> {
public:
    using TFLETyped::TFLETyped;
    static void Format(const TFLFont& v, std::string& out);
    // Starts from a default font and takes what it finds; always succeeds.
    static bool Parse(std::string_view text, TFLFont& v);

protected:
    void FormatValue(const TFLFont& v, std::string& out) const override { Format(v, out); }
    bool ParseValue(TFLObject&, std::string_view text, TFLFont& v) const override { return Parse(text, v); }
};

// An index into a list of value names.
class TFLEEnum : public TFLETyped<int> {
public:
    TFLEEnum(std::string key, int index, bool indexed, std::vector<std::string> names, TFLAccessor<int> acc)
        : TFLETyped(std::move(key), index, indexed, std::move(acc)), names_(std::move(names)) {}
    const std::vector<std::string>& Names() const { return names_; }

protected:
    // An index outside the list gives an empty value text.
    void FormatValue(const int& v, std::string& out) const override;
    bool ParseValue(TFLObject& obj, std::string_view text, int& v) const override;

private:
    std::vector<std::string> names_;
};

// Two integers x and y with an accessor pair each.
class TFLEIntXY : public TFLEintrag {
public:
    TFLEIntXY(std::string key, int index, bool indexed, TFLAccessor<int32_t> x, TFLAccessor<int32_t> y)
        : TFLEintrag(std::move(key), index, indexed), x_(std::move(x)), y_(std::move(y)) {}

    static void Format(int32_t x, int32_t y, std::string& out);
    // "x=" digits, one skipped character, "y=" digits; no minus signs.
    static bool Parse(std::string_view text, int32_t& x, int32_t& y);

    void GetLine(TFLObject& obj, std::string& out) const override;
    bool Load(TFLObject& obj, std::string_view value) const override;
    void ValueCopy(TFLObject& source, TFLObject& target) const override;

private:
    TFLAccessor<int32_t> x_;
    TFLAccessor<int32_t> y_;
};
