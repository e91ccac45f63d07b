#pragma once
// Property listings: the per-class description of the property panel, a list of typed entries
// (ee_entries.h) bound to the class's accessor pairs. A class builds its listing once; the
// editor shows it bound to one object at a time.
//
//   TEEListing* NumericDispListing() {
//       static TEEListing* listing = TEEListing::Create<TPXNumericDisp>([](TEEBuilder<TPXNumericDisp>& b) {
//           b.Title(Text("upxnumericdisp.snumititel"));
//           b.Line();
//           b.TextWithCheck(PropertyText("upxcontrols.spxname"), &TPXElement::GetName, &TPXElement::SetName,
//                           &TPXNumericDisp::GetShowName, &TPXNumericDisp::SetShowName,
//                           PropertyText("upxcontrols.spxshow"));
//           b.IntPair(PropertyText("upxcontrols.spxpos"), "X =", "Y =", &TPXElement::GetLeft,
//                     &TPXElement::SetLeft, &TPXElement::GetTop, &TPXElement::SetTop);
//           b.Integer(Text("upxled.sledcolqty"), &TPXled::GetColorQty, &TPXled::SetColorQty).Relayout();
//           for (int i = 1; i <= 10; ++i)
//               b.Indexed(i).Color(caption(i), &TPXled::GetColorN, &TPXled::SetColorN)
//                   .ShownIf([](TPXled& led, int i) { return i <= led.ColorQty(); });
//       });
//       return listing;
//   }
//   TEEListing* TPXNumericDisp::GetListing() { return NumericDispListing(); }
//
// The build function runs when the listing is first shown (its widgets are made then, in the form
// of the editor showing it), and again after a language change (the editor's LanguageChanged):
// the second run reuses the entries in order and only sets their texts, so it must add the same
// entries in the same order every time. Accessors take the shapes of the codec's entry sets:
// member functions of T or a base (getter void(V&) const, setter void(V&)), indexed ones with the
// index first, or callables taking T& first. Value types: std::string texts, int32_t integers,
// double reals, bool, uint32_t colours ($BBGGRR), int choice indexes, TFLFont fonts.
#include "codec/entry_set.h"
#include "panel/edit/ee_entries.h"
#include "panel/edit/ee_host.h"

#include <QScrollArea>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class TEESubListing;
template <class T> class TEEBuilder;

// The scroll box of a listing: colour $F0F0F0, no horizontal scroll bar. Sub-listings leave
// room at the bottom for the back panel.
class TEEScrollBox : public QScrollArea {
public:
    static constexpr uint32_t kColor = 0xF0F0F0;
    TEEScrollBox(QWidget* form, int bottomGap);
    QWidget* Content() const { return content_; }
    int BottomGap() const { return bottomGap_; }
    // Fills the form, less the bottom gap.
    void FitToForm();

private:
    QWidget* content_;
    int bottomGap_;
};

// One class's property panel: its entries in order, built once, shown bound to one object.
class TEEListing {
public:
    using AcceptsFn = bool (*)(const TFLObject&);
    using BuildFn = std::function<void(TEEListing&)>;

    virtual ~TEEListing();
    TEEListing(const TEEListing&) = delete;
    TEEListing& operator=(const TEEListing&) = delete;

    // A listing for objects of class T that the caller owns. build fills it through a
    // TEEBuilder<T>.
    template <class T> static std::unique_ptr<TEEListing> Make(std::function<void(TEEBuilder<T>&)> build);
    // A class-wide listing for objects of class T (it lives as long as the program).
    template <class T> static TEEListing* Create(std::function<void(TEEBuilder<T>&)> build) {
        return Make<T>(std::move(build)).release();
    }

    bool Accepts(const TFLObject& obj) const { return accepts_(obj); }

    // Runs the build function: the first time (or after the editor's form went away) it makes
    // the scroll box in host's form and the entries; later it only sets the texts again. The
    // scroll box is hidden afterwards.
    void Build(TEEHost& host);
    bool Built() const { return scrollBox_ != nullptr; }
    // The editor whose form holds the widgets; null while none are built.
    TEEHost* Host() const { return host_; }
    bool Rebuilding() const { return rebuilding_; }

    TEEScrollBox* ScrollBox() const { return scrollBox_; }
    const std::vector<TEEEintrag*>& Entries() const { return entries_; }
    const std::vector<std::unique_ptr<TEESubListing>>& SubListings() const { return subListings_; }
    // The first entry of kind E at or after position from, or null (for tests and wiring).
    template <class E> E* Find(size_t from = 0) const {
        for (size_t i = from; i < entries_.size(); ++i)
            if (auto* e = dynamic_cast<E*>(entries_[i]))
                return e;
        return nullptr;
    }

    // Applies every entry's rules and refreshes it with obj, in order.
    void RefreshEntries(TFLObject& obj);
    // Places the visible entries one below the other from the top; hidden ones take no room.
    void Layout();

    // ---- for builders ----
    // The next entry: a new one appended at the next top, or in a rebuild the next existing one.
    template <class E, class... A> E& NextEntry(A&&... args) {
        if (rebuilding_) {
            if (rebuildPos_ < entries_.size())
                if (auto* e = dynamic_cast<E*>(entries_[rebuildPos_])) {
                    ++rebuildPos_;
                    return *e;
                }
            // A builder that adds other entries the second time breaks the rule above; make a
            // fresh entry rather than write into the wrong one.
            rebuilding_ = false;
        }
        auto* e = new E(scrollBox_->Content(), std::forward<A>(args)...);
        Append(e);
        return *e;
    }
    // The next sub-listing of this listing (new, or the existing one in a rebuild).
    TEESubListing& NextSubListing();

protected:
    TEEListing(AcceptsFn accepts, BuildFn build, TEEListing* parent);
    // The editor's form went away with all widgets: forget them (the next Build makes them).
    void ForgetWidgets();
    // Deletes the widgets (another editor builds the listing into its form).
    void DropWidgets();
    void MakeScrollBox();
    TEEListing* ParentListing() const { return parent_; }

private:
    friend class TPropertyEditor;
    void Append(TEEEintrag* e);
    void BeginBuild();
    void EndBuild();

    AcceptsFn accepts_;
    BuildFn build_;
    TEEListing* parent_;
    TEEHost* host_ = nullptr;
    TEEScrollBox* scrollBox_ = nullptr;
    std::vector<TEEEintrag*> entries_;
    std::vector<std::unique_ptr<TEESubListing>> subListings_;
    int nextTop_ = 0;
    bool rebuilding_ = false;
    size_t rebuildPos_ = 0;
    size_t subPos_ = 0;
};

// A listing that replaces its parent while open and returns with the back button. Its entries
// use the index it was opened with (the editor's current index).
class TEESubListing : public TEEListing {
public:
    static constexpr int kBackGap = 39;

    TEESubListing(AcceptsFn accepts, TEEListing* parent);
    TEEListing* Parent() const { return ParentListing(); }
    // The index it was last opened with.
    int Index() const { return index_; }
    // Makes index current, refreshes the entries with the shown object, hides the parent's
    // scroll box, shows its own and the back panel, focuses the back button (the editor's
    // OpenSubListing).
    void Show(int index);

private:
    friend class TPropertyEditor;
    int index_ = 0;
};

// Adds entries to a listing for objects of class T. Every adder returns the builder; the rule
// setters (Indexed, ShownIf, EnabledIf, Relayout) act on the next or the last entry added.
template <class T> class TEEBuilder {
public:
    explicit TEEBuilder(TEEListing& listing) : listing_(&listing) {}
    TEEListing& Listing() const { return *listing_; }
    TEEEintrag& Last() const { return *last_; }

    // The next entry hands index to its accessors (a member of a numbered group).
    TEEBuilder& Indexed(int index) {
        nextIndex_ = index;
        nextIndexed_ = true;
        return *this;
    }
    // The last entry is shown only while pred(T&, index) holds (checked at each refresh).
    template <class P> TEEBuilder& ShownIf(P pred) {
        last_->SetShownRule([pred = std::move(pred)](TFLObject& o, int i) {
            return bool(std::invoke(pred, static_cast<T&>(o), i));
        });
        return *this;
    }
    // The last entry's controls are enabled by the bits of pred(T&, index): bit 0 the first
    // field, bit 1 the second (pairs); entries with one control use bit 0.
    template <class P> TEEBuilder& EnabledIf(P pred) {
        last_->SetEnabledRule([pred = std::move(pred)](TFLObject& o, int i) {
            return unsigned(std::invoke(pred, static_cast<T&>(o), i));
        });
        return *this;
    }
    // A set through the last entry refreshes the whole listing and lays it out (a count that
    // shows rows, a mode that enables fields).
    TEEBuilder& Relayout() {
        last_->SetRelayoutAfterSet(true);
        return *this;
    }

    // ---- headings ----
    TEEBuilder& Title(const QString& caption) { return Plain<TEEETitel>(caption); }
    TEEBuilder& IndexTitle(const QString& caption) { return Plain<TEEEIndexTitel>(caption); }
    TEEBuilder& Line() { return Plain<TEEELinie>(QString()); }
    TEEBuilder& Description(int height, const QString& text) {
        auto& e = Next<TEEEBeschreibung>();
        e.SetTextHeight(height);
        e.SetCaption(text);
        return *this;
    }

    // ---- texts and formulas ----
    template <class G, class S> TEEBuilder& Text(const QString& caption, G get, S set) {
        auto& e = Next<TEEEZeichenfeld>();
        e.Bind(Acc<std::string>(get, set));
        e.SetCaption(caption);
        return *this;
    }
    template <class G, class S, class GB, class SB>
    TEEBuilder& TextWithCheck(const QString& caption, G get, S set, GB getB, SB setB,
                              const QString& checkCaption = QString()) {
        auto& e = Next<TEEETextWithCheck>();
        e.Bind(Acc<std::string>(get, set));
        e.BindCheck(Acc<bool>(getB, setB));
        e.SetCaption(caption);
        e.SetCheckCaption(checkCaption);
        return *this;
    }
    // Input formula; an empty caption shows "Eingang".
    template <class G, class S> TEEBuilder& Input(G get, S set, const QString& caption = QString()) {
        return Formula<TEEEEingang>(false, get, set, caption);
    }
    // Output channel reference; an empty caption shows "Ausgang".
    template <class G, class S> TEEBuilder& Output(G get, S set, const QString& caption = QString()) {
        return Formula<TEEEEingang>(true, get, set, caption);
    }
    template <class G, class S, class GB, class SB>
    TEEBuilder& InputWithShow(G get, S set, GB getB, SB setB, const QString& caption = QString()) {
        auto& e = Next<TEEEInputWithShow>();
        e.Bind(Acc<std::string>(get, set));
        e.BindCheck(Acc<bool>(getB, setB));
        e.SetCaption(caption);
        return *this;
    }
    template <class G, class S, class GB, class SB>
    TEEBuilder& OutputWithShow(G get, S set, GB getB, SB setB, const QString& caption = QString()) {
        auto& e = Next<TEEEOutputWithShow>();
        e.Bind(Acc<std::string>(get, set));
        e.BindCheck(Acc<bool>(getB, setB));
        e.SetCaption(caption);
        return *this;
    }

    // ---- numbers ----
    template <class G, class S> TEEBuilder& Integer(const QString& caption, G get, S set) {
        auto& e = Next<TEEEIntFeld>();
        e.Bind(Acc<int32_t>(get, set));
        e.SetCaption(caption);
        return *this;
    }
    template <class G, class S> TEEBuilder& Real(const QString& caption, G get, S set) {
        auto& e = Next<TEEERealFeld>();
        e.Bind(Acc<double>(get, set));
        e.SetCaption(caption);
        return *this;
    }
    template <class G1, class S1, class G2, class S2>
    TEEBuilder& IntPair(const QString& caption, const QString& first, const QString& second, G1 get1, S1 set1,
                        G2 get2, S2 set2) {
        return Two<TEEEIntPair, int32_t>(caption, first, second, get1, set1, get2, set2);
    }
    template <class G1, class S1, class G2, class S2>
    TEEBuilder& RealPair(const QString& caption, const QString& first, const QString& second, G1 get1,
                         S1 set1, G2 get2, S2 set2) {
        return Two<TEEERealPair, double>(caption, first, second, get1, set1, get2, set2);
    }
    template <class G1, class S1, class G2, class S2>
    TEEBuilder& IntTwoCaptions(const QString& first, const QString& second, G1 get1, S1 set1, G2 get2,
                               S2 set2) {
        return Two<TEEEIntTwoCaptions, int32_t>(first, second, QString(), get1, set1, get2, set2);
    }
    template <class G1, class S1, class G2, class S2>
    TEEBuilder& RealTwoCaptions(const QString& first, const QString& second, G1 get1, S1 set1, G2 get2,
                                S2 set2) {
        return Two<TEEERealTwoCaptions, double>(first, second, QString(), get1, set1, get2, set2);
    }

    // ---- choices ----
    // Boolean check box; an empty box caption shows "Aktiv".
    template <class G, class S>
    TEEBuilder& Check(const QString& caption, G get, S set, const QString& boxCaption = QString()) {
        auto& e = Next<TEEEAuswahlFeld>();
        e.Bind(Acc<bool>(get, set));
        e.SetCaption(caption);
        e.SetCheckCaption(boxCaption);
        return *this;
    }
    template <class G, class S>
    TEEBuilder& Choice(const QString& caption, const QStringList& items, G get, S set) {
        auto& e = Next<TEEEAuswahlbox>();
        e.Bind(Acc<int>(get, set));
        e.SetCaption(caption);
        e.SetItems(items);
        return *this;
    }

    // ---- colours, fonts, files ----
    template <class G, class S> TEEBuilder& Color(const QString& caption, G get, S set) {
        auto& e = Next<TEEEFarbe>();
        e.Bind(Acc<uint32_t>(get, set));
        e.SetCaption(caption);
        return *this;
    }
    template <class G, class S> TEEBuilder& Font(const QString& caption, G get, S set) {
        auto& e = Next<TEEEFont>();
        e.Bind(Acc<TFLFont>(get, set));
        e.SetCaption(caption);
        return *this;
    }
    // A file to write (save dialog "Dateiname").
    template <class G, class S> TEEBuilder& FileName(const QString& caption, G get, S set) {
        auto& e = Next<TEEEDateiauswahl>();
        e.Bind(Acc<std::string>(get, set));
        e.SetCaption(caption);
        return *this;
    }
    // A picture to read (open dialog "Bilddatei auswählen" with the picture filter).
    template <class G, class S> TEEBuilder& PictureFile(const QString& caption, G get, S set) {
        auto& e = Next<TEEEBildDatei>();
        e.Bind(Acc<std::string>(get, set));
        e.SetCaption(caption);
        return *this;
    }

    // ---- sub-listings ----
    // A builder for the next sub-listing of this listing; fill it, then link it with SubLister
    // or InputColorSub.
    TEEBuilder Sub() { return TEEBuilder(listing_->NextSubListing()); }
    // A button row that opens sub with index as the current index.
    TEEBuilder& SubLister(const QString& caption, TEEListing& sub, int index = 0) {
        auto& e = Next<TEEESubLister>();
        e.SetIndex(index);
        e.SetSubListing(static_cast<TEESubListing*>(&sub));
        e.SetCaption(caption);
        return *this;
    }
    // Numbered input index (caption followed by the index): formula, colour swatch, and the
    // button that opens sub with index as the current index. Accessors are the indexed ones.
    template <class GF, class SF, class GC, class SC>
    TEEBuilder& InputColorSub(const QString& caption, int index, GF getF, SF setF, GC getC, SC setC,
                              TEEListing& sub) {
        auto& e = Next<TEEEEingColSub>();
        e.SetIndex(index);
        e.Bind(Acc<std::string>(getF, setF), Acc<uint32_t>(getC, setC));
        e.SetSubListing(static_cast<TEESubListing*>(&sub));
        e.SetCaption(caption);
        return *this;
    }

private:
    template <class V, class G, class S> static TFLAccessor<V> Acc(G get, S set) {
        return fl_detail::Bind<V, T>(std::move(get), std::move(set));
    }
    template <class E, class... A> E& Next(A&&... args) {
        E& e = listing_->NextEntry<E>(std::forward<A>(args)...);
        if (nextIndexed_)
            e.SetIndex(nextIndex_);
        nextIndexed_ = false;
        last_ = &e;
        return e;
    }
    template <class E> TEEBuilder& Plain(const QString& caption) {
        Next<E>().SetCaption(caption);
        return *this;
    }
    template <class E, class G, class S>
    TEEBuilder& Formula(bool output, G get, S set, const QString& caption) {
        auto& e = Next<E>(output);
        e.Bind(Acc<std::string>(get, set));
        e.SetCaption(caption);
        return *this;
    }
    template <class E, class V, class G1, class S1, class G2, class S2>
    TEEBuilder& Two(const QString& caption, const QString& first, const QString& second, G1 get1, S1 set1,
                    G2 get2, S2 set2) {
        auto& e = Next<E>();
        e.Bind(Acc<V>(get1, set1), Acc<V>(get2, set2));
        e.SetCaption(caption);
        e.SetFieldCaptions(first, second);
        return *this;
    }

    TEEListing* listing_;
    TEEEintrag* last_ = nullptr;
    int nextIndex_ = 0;
    bool nextIndexed_ = false;
};

template <class T> std::unique_ptr<TEEListing> TEEListing::Make(std::function<void(TEEBuilder<T>&)> build) {
    static_assert(std::is_base_of_v<TFLObject, T>, "listed objects derive from TFLObject");
    return std::unique_ptr<TEEListing>(
        new TEEListing([](const TFLObject& o) { return dynamic_cast<const T*>(&o) != nullptr; },
                       [build = std::move(build)](TEEListing& l) {
                           TEEBuilder<T> b(l);
                           build(b);
                       },
                       nullptr));
}
