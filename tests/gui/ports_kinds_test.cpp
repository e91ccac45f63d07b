// Every registered port kind, one table over the registry: its section carries a port through a
// save and a load, its box shows the port, and its settings page carries every setting of one
// port into another.
#include "codec/file_load.h"
#include "document/sections.h"
#include "ports/common/port_box.h"
#include "ports/common/port_settings.h"
#include "ports/load_context.h"
#include "ports/port_kind.h"
#include "protocol/port.h"
#include "protocol/terminal.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>

// A failing case names its kind.
void PrintTo(const TPortKind* kind, std::ostream* out) {
    *out << kind->section;
}

namespace {

// A port of each kind whose every setting differs from a new port's. A new kind adds its line.
const std::map<std::string_view, std::string_view> kSamples = {
    {"PXCOMPORT", "port \"/dev/ttyUSB3\"\nbaudrate 9600\ndatabit 7\nparity \"E\"\nstopbit 2\n"},
    {"PXUDPPORT", "ip \"10.0.0.5\"\nport \"15010\"\nclientIp \"10.0.0.6\"\nclientPort \"15011\"\n"},
    {"PXTCPCLIENTPORT", "host \"device.local\"\nport \"15020\"\n"},
    {"PXTCPSERVERPORT", "ip \"10.0.0.5\"\nport \"15021\"\nallowedPeers \"192.168.4.0/24\"\n"},
    {"PXMQTTPORT", "host \"broker.local\"\nport 1884\nclientId \"panel7\"\nsubscribeTopic \"dev/out\"\n"
                   "publishTopic \"dev/in\"\nqos 1\nkeepAlive 30\nuser \"bob\"\ntls true\n"
                   "passwordVariable \"PANELYX_PW\"\n"},
};

class PortKindTest : public ::testing::TestWithParam<const TPortKind*> {
protected:
    void SetUp() override { RegisterProjectSections(); }

    const TPortKind& Kind() const { return *GetParam(); }

    // The port's section as a save writes it.
    std::string Section(TPXPort& port) const {
        TFLWriter writer;
        EXPECT_TRUE(writer.WriteSet(*Kind().entrySet(), port));
        return writer.Text();
    }

    // Loads text into decoder and returns the one port it made.
    TPXPort* Load(TTerminal& decoder, const std::string& text) const {
        TFileLoad loader(ProjectSections());
        TPortLoadContext context(nullptr, &decoder);
        loader.LoadText(text, &context);
        EXPECT_EQ(decoder.Ports().Ports().size(), 1u) << text;
        return decoder.Ports().Ports().empty() ? nullptr : decoder.Ports().Ports().back();
    }

    // The kind's sample with a channel filter switched on.
    TPXPort* LoadSample(TTerminal& decoder) const {
        const auto sample = kSamples.find(Kind().section);
        if (sample == kSamples.end()) {
            ADD_FAILURE() << "no sample port of " << Kind().section;
            return nullptr;
        }
        return Load(decoder, std::string(Kind().section) + "\n" + std::string(sample->second) +
                                 "filterActive true\nfilterBounds x=60 y=70\n");
    }
};

TEST_P(PortKindTest, SectionCarriesEverySettingThroughSaveAndLoad) {
    TTerminal first;
    TPXPort* sample = LoadSample(first);
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(TPortKinds::Of(*sample), &Kind());
    EXPECT_TRUE(sample->filterActive);
    EXPECT_EQ(sample->lowerBound, 60);
    EXPECT_EQ(sample->upperBound, 70);

    const std::string saved = Section(*sample);
    EXPECT_EQ(saved.rfind(std::string(Kind().section) + "\n", 0), 0u) << saved;
    TTerminal fresh;
    EXPECT_NE(saved, Section(*Kind().create(fresh))) << "the sample sets nothing";

    TTerminal second;
    TPXPort* loaded = Load(second, saved);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Section(*loaded), saved);
}

TEST_P(PortKindTest, BoxShowsThePortWithTheKindsPicture) {
    TTerminal decoder;
    TPXPort* port = LoadSample(decoder);
    ASSERT_NE(port, nullptr);
    std::unique_ptr<TPortBox> box(Kind().makeBox(*port, nullptr));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Port(), port);
    EXPECT_EQ(port->StatusMark(), box.get());
    EXPECT_FALSE(box->Line(0)->text().isEmpty());
    EXPECT_EQ(box->Line(1)->text(), "60 - 70");
    EXPECT_EQ(box->Icon()->pixmap().toImage(), Kind().Icon(TPortBox::kIconSize).toImage());
    EXPECT_FALSE(Kind().Icon(TPortBox::kIconSize).toImage().isNull());
    box.reset();
    // The interface page asks the registry, not the kind: the same box class comes back.
    std::unique_ptr<TPortBox> created(TPortBox::Create(*port, nullptr));
    EXPECT_STREQ(created->metaObject()->className(),
                 Kind().makeBox(*port, nullptr)->metaObject()->className());
}

TEST_P(PortKindTest, SettingsPageCarriesEverySettingIntoAnotherPort) {
    TTerminal decoder;
    TPXPort* sample = LoadSample(decoder);
    ASSERT_NE(sample, nullptr);
    std::unique_ptr<TPortSettings> page(Kind().makeSettings(nullptr));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->filter, nullptr);
    int edits = 0;
    QObject::connect(page.get(), &TPortSettings::edited, [&edits] { ++edits; });
    page->ShowPort(*sample);
    EXPECT_EQ(edits, 0) << "showing a port is no edit";
    EXPECT_TRUE(page->filter->active->isChecked());

    TTerminal other;
    TPXPort* target = Kind().create(other);
    page->ApplyTo(*target);
    // The filter is the interface page's to apply, field by field.
    target->filterActive = sample->filterActive;
    target->lowerBound = sample->lowerBound;
    target->upperBound = sample->upperBound;
    EXPECT_EQ(Section(*target), Section(*sample));
}

std::string KindName(const ::testing::TestParamInfo<const TPortKind*>& info) {
    return std::string(info.param->section);
}

INSTANTIATE_TEST_SUITE_P(Registry, PortKindTest, ::testing::ValuesIn(TPortKinds::All()), KindName);

TEST(PortKinds, SectionsAndCaptionsAreOnePerKind) {
    const auto& kinds = TPortKinds::All();
    ASSERT_FALSE(kinds.empty());
    for (const TPortKind* kind : kinds) {
        EXPECT_EQ(TPortKinds::Find(kind->section), kind);
        EXPECT_NE(kind->Caption(),
                  QString::fromUtf8(kind->captionKey.data(), qsizetype(kind->captionKey.size())))
            << kind->section << ": the caption has no text";
        EXPECT_NE(ProjectSections().Find(std::string(kind->section)), nullptr) << kind->section;
    }
    EXPECT_EQ(TPortKinds::Find("PXNOSUCHPORT"), nullptr);
}

} // namespace
