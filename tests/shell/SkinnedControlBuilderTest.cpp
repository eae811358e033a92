// The one-call builder of skinned buttons, check boxes and option buttons:
// names, tags and places of the three controls, the wrapper they are bound
// to, the routed clicks, and the caption that stays beside its box.

#include "SkinFixture.h"

#include "foundation/Errors.h"
#include "options/ProgramOptions.h"
#include "foundation/ResourceStrings.h"
#include "foundation/Twips.h"
#include "shell/ui/SkinnedControlBuilder.h"
#include "shell/ui/Skins.h"
#include "support/ScopedOptions.h"

#include <QImage>
#include <QImageWriter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Designed places in twips, read through their left and top fields; pixels() converts a place to
// the window's pixel rectangle, and the two output places share one row.
const TwipsRect kApplyAt{300, 900, 1440, 375};
const TwipsRect kChangeAt{300, 1500, 2400, 300};
const std::vector<TwipsRect> kOutputAt{{300, 2100, 1500, 300}, {2100, 2100, 1500, 300}};

// A tool window that builds one control of each kind the way new windows do.
class BuiltWindow : public SkinnedJobWindow {
public:
    // Builds all three kinds before LoadWindow(true), so the load that dresses the window with
    // skins already finds their pictures and labels; each callback only counts or records what
    // reached it.
    BuiltWindow() : SkinnedJobWindow(QStringLiteral("FormBuilderTest")) {
        SetMinimumSizeTwips(3000, 6000);
        resize(600, 400);
        apply = BuildSkinnedButton(this, mbuttonApply, QStringLiteral("Apply"), kApplyAt, [this] { ++applied; });
        change = BuildSkinnedCheckBox(this, mcheckChangeFileName, QStringLiteral("ChangeFileName"), kChangeAt,
                                      [this] { ++changes; });
        // The group callback receives the index of the option that was clicked, in the order the
        // clicks arrive.
        output = BuildSkinnedOptionGroup(this, {&moptionHTMLOutput, &moptionTextOutput}, QStringLiteral("Output"),
                                         kOutputAt, [this](int index) { chosen.push_back(index); });
        LoadWindow(true);
    }
    // The captions set here reach the skinned labels unchanged, & markers included.
    void InitialiseDialogText() override {
        SetCaption(QStringLiteral("Builder Test"));
        mbuttonApply.SetCaption(QStringLiteral("A&pply"));
        mcheckChangeFileName.SetCaption(QStringLiteral("Change File &Name on Apply"));
        moptionHTMLOutput.SetCaption(QStringLiteral("&HTML"));
        moptionTextOutput.SetCaption(QStringLiteral("&Text"));
    }
    // This test window has nothing to enable or disable.
    void EnableControls(bool) override {}

    // The wrappers the builder binds to; as members they live as long as the widgets built for
    // them.
    clsButton mbuttonApply;
    clsCheckBox mcheckChangeFileName;
    clsOption moptionHTMLOutput, moptionTextOutput;
    // Each SkinnedParts holds the standard control, its picture and its caption label, in that
    // order.
    SkinnedParts<QPushButton> apply;
    SkinnedParts<QCheckBox> change;
    std::vector<SkinnedParts<QRadioButton>> output;
    // Counters raised by the routed callbacks, which the click tests check.
    int applied = 0;
    int changes = 0;
    std::vector<int> chosen;
};

class SkinnedControlBuilder : public ::testing::Test {
protected:
    void SetUp() override {
        SetStringTableLanguage(StringTableLanguage::US);
        // Selects the test scheme, whose pictures PictureNumber can tell apart, before any window
        // is built.
        folder.UseScheme(QStringLiteral("Test Blue"), 0);
    }
    // Runs the deletions deferred by the windows each test built.
    void TearDown() override { FlushDeletes(); }
    // Gives the number of the scheme picture an image currently shows, in SkinPictureFiles order.
    static int Shown(const SkinImage* image) { return SkinFolder::PictureNumber(image->Picture(), 0); }
    // Where a caption beside its box belongs: right of the picture, centred on it.
    static QPoint BesideBox(const SkinImage* picture, const QLabel* label) {
        // Leaves a gap of 60 twips to the right of the picture and puts the middle of the label on
        // the middle of the picture; for example, a 24-pixel box and a 16-pixel label give a top
        // offset of 4.
        return {picture->x() + picture->width() + TwipsToPixelsX(60),
                picture->y() + (picture->height() - label->height()) / 2};
    }

    ScopedOptions options;
    SkinFolder folder;
    ScriptedUi ui;
};

// Picture numbers of the test schemes (SkinPictureFiles order).
constexpr int kButtonUp = 1, kCheckOff = 4, kRadioOff = 10;

}  // namespace

TEST_F(SkinnedControlBuilder, EachKindIsNamedTaggedPlacedAndBoundToItsWrapper) {
    BuiltWindow w;
    // One row per built control: each name is the kind's prefix followed by the given name, and
    // the picture and label carry the kind's tag.
    struct Case {
        const char* what;
        QWidget* standard;
        SkinImage* picture;
        SkinLabel* label;
        const clsSkinnedControl& wrapper;
        QString standardName, pictureName, labelName, tag;
        TwipsRect at;
        int picture0;  // the picture the dressed window shows
        int index;     // the control-array index, -1 for none
    };
    // Both options share one set of names and differ only by their Index, as members of one
    // control array.
    const Case cases[] = {
        {"button", w.apply.standard, w.apply.picture, w.apply.label, w.mbuttonApply, "BtnApply", "ImageApply",
         "LabelApply", "Button", kApplyAt, kButtonUp, -1},
        {"check box", w.change.standard, w.change.picture, w.change.label, w.mcheckChangeFileName,
         "CheckChangeFileName", "ImageChangeFileName", "LabelChangeFileName", "Check", kChangeAt, kCheckOff, -1},
        {"option 0", w.output[0].standard, w.output[0].picture, w.output[0].label, w.moptionHTMLOutput, "OptionOutput",
         "ImageOutput", "LabelOutput", "Option", kOutputAt[0], kRadioOff, 0},
        {"option 1", w.output[1].standard, w.output[1].picture, w.output[1].label, w.moptionTextOutput, "OptionOutput",
         "ImageOutput", "LabelOutput", "Option", kOutputAt[1], kRadioOff, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.standard && c.picture && c.label);
        EXPECT_EQ(c.standard->objectName(), c.standardName);
        EXPECT_EQ(c.picture->objectName(), c.pictureName);
        EXPECT_EQ(c.label->objectName(), c.labelName);
        EXPECT_EQ(ControlTag(c.picture), c.tag);
        EXPECT_EQ(ControlTag(c.label), c.tag);
        // The wrapper must return exactly the widgets the builder made and the window it was
        // given.
        EXPECT_EQ(c.wrapper.StandardControl(), c.standard);
        EXPECT_EQ(c.wrapper.Picture(), c.picture);
        EXPECT_EQ(c.wrapper.CaptionLabel(), c.label);
        EXPECT_EQ(c.wrapper.Window(), &w);
        // The standard control holds the designed place; so do the wrapper's fields.
        EXPECT_EQ(c.standard->geometry(), c.at.pixels());
        // Left and Top report the designed place in twips, not a value converted back from pixels.
        EXPECT_FLOAT_EQ(c.wrapper.Left(), static_cast<float>(c.at.left));
        EXPECT_FLOAT_EQ(c.wrapper.Top(), static_cast<float>(c.at.top));
        EXPECT_EQ(c.picture->pos(), c.at.pixels().topLeft());
        // Dressed with skins: the picture and its caption, not the standard control.
        EXPECT_EQ(Shown(c.picture), c.picture0);
        EXPECT_FALSE(c.standard->isVisible());
        EXPECT_TRUE(c.picture->isVisible());
        EXPECT_TRUE(c.label->isVisible());
        // Only option-group members carry an Index property, and they carry it on all three of
        // their widgets.
        EXPECT_EQ(c.standard->property("Index").isValid(), c.index >= 0);
        if (c.index >= 0) {
            for (QWidget* control : {c.standard, static_cast<QWidget*>(c.picture), static_cast<QWidget*>(c.label)})
                EXPECT_EQ(control->property("Index").toInt(), c.index) << control->objectName().toStdString();
        }
    }
    // The button's picture fills its place with the caption centred on it.
    EXPECT_EQ(w.apply.picture->geometry(), kApplyAt.pixels());
    EXPECT_EQ(w.apply.label->geometry(), kApplyAt.pixels());
    EXPECT_EQ(w.apply.label->alignment(), Qt::AlignCenter);
    EXPECT_EQ(w.apply.label->text(), "A&pply");
    // Index gives the array index as a string.
    EXPECT_EQ(w.moptionTextOutput.Index(), "1");

    // With skins off only the standard controls show.
    Options().Preferences.blnUseSkins = false;
    LoadSkin(&w);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.standard->isVisible());
        EXPECT_FALSE(c.picture->isVisible());
        EXPECT_FALSE(c.label->isVisible());
    }
    // No message was raised while building or re-dressing the window.
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SkinnedControlBuilder, AClickOnAnyOfTheThreeReachesTheWrapperOnce) {
    BuiltWindow w;
    // The picture, the label and the standard control each route to the same callback, once per
    // click.
    QTest::mouseClick(w.apply.picture, Qt::LeftButton);
    QTest::mouseClick(w.apply.label, Qt::LeftButton);
    w.apply.standard->click();
    EXPECT_EQ(w.applied, 3);

    // Each click toggles the box from 0 to 1, to 0, to 1, and raises the callback once.
    QTest::mouseClick(w.change.picture, Qt::LeftButton);
    EXPECT_EQ(w.mcheckChangeFileName.Value(), 1);
    QTest::mouseClick(w.change.label, Qt::LeftButton);
    EXPECT_EQ(w.mcheckChangeFileName.Value(), 0);
    w.change.standard->click();
    EXPECT_EQ(w.mcheckChangeFileName.Value(), 1);
    EXPECT_EQ(w.changes, 3);
    // The window's own assignment (reading its settings) is no click.
    w.mcheckChangeFileName.SetValue(0);
    EXPECT_EQ(w.changes, 3);

    // Clicking option 1's label and then option 0's picture gives the callback 1 then 0, and the
    // group ends with only the first option chosen.
    QTest::mouseClick(w.output[1].label, Qt::LeftButton);
    QTest::mouseClick(w.output[0].picture, Qt::LeftButton);
    EXPECT_EQ(w.chosen, (std::vector<int>{1, 0}));
    EXPECT_TRUE(w.moptionHTMLOutput.Value());
    EXPECT_FALSE(w.moptionTextOutput.Value());
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SkinnedControlBuilder, ACaptionStaysBesideItsBoxWhateverTheSchemesPictures) {
    BuiltWindow w;
    // Lets queued events run so the widgets have their laid-out sizes before they are measured.
    QCoreApplication::processEvents();
    SkinImage* box = w.change.picture;
    SkinLabel* caption = w.change.label;
    EXPECT_EQ(box->size(), QSize(24, 24));
    EXPECT_EQ(caption->pos(), BesideBox(box, caption));
    // The caption is as wide as its text, also after a longer one.
    EXPECT_EQ(caption->size(), caption->sizeHint());
    // The longer caption must resize the label again, so it is not clipped at the first width.
    w.mcheckChangeFileName.SetCaption(QStringLiteral("Change the File &Name of every checked row on Apply"));
    EXPECT_EQ(caption->size(), caption->sizeHint());

    // A scheme whose boxes are larger: the caption moves out with the box.
    folder.AddScheme(QStringLiteral("Big Boxes"), 1);
    QImage big(40, 40, QImage::Format_RGB32);
    big.fill(Qt::gray);
    for (const char* file : {"CheckOFF.Jpg", "RadioOFF.Jpg"})
        QImageWriter(folder.SchemePath(QStringLiteral("Big Boxes")) + QLatin1Char('/') + QLatin1String(file), "jpeg")
            .write(big);
    Options().Preferences.strSkinScheme = QStringLiteral("Big Boxes");
    // Re-dressing under the new scheme resizes the box to its 40-pixel picture, so with the same
    // label the caption must move 16 pixels right and 8 pixels down.
    LoadSkin(&w);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->size(), QSize(40, 40));
    // The standard control is not needed here, so the first field is nullptr and each SkinnedParts
    // only pairs a picture with its label for the loop.
    for (const auto& parts : {SkinnedParts<QWidget>{nullptr, box, caption},
                              SkinnedParts<QWidget>{nullptr, w.output[1].picture, w.output[1].label}}) {
        SCOPED_TRACE(parts.label->objectName().toStdString());
        EXPECT_EQ(parts.label->pos(), BesideBox(parts.picture, parts.label));
    }

    // Moved by the wrapper's Top, the caption stays centred on the box.
    w.mcheckChangeFileName.SetTop(3000);
    // SetTop takes twips and moves the box to the matching pixel position; the caption is then
    // re-centred on the moved box.
    EXPECT_EQ(box->y(), TwipsToPixelsY(3000));
    EXPECT_EQ(caption->pos(), BesideBox(box, caption));
    EXPECT_TRUE(ui.shown.empty());
}

// Each failing build must throw before it creates any widget.
TEST_F(SkinnedControlBuilder, WithoutAWindowOrWithUnmatchedPlacesNothingIsBuilt) {
    clsButton button;
    clsOption first, second;
    BuiltWindow w;
    struct Case {
        const char* what;
        std::function<void()> build;
        int32_t error;
    };
    const Case cases[] = {
        {"button without a window", [&] { BuildSkinnedButton(nullptr, button, "Go", kApplyAt, {}); },
         ErrNo::ObjectNotSet},
        {"two options, one place",
         [&] {
             // Two wrappers with only one place is a mismatch, reported as InvalidCall.
             BuildSkinnedOptionGroup(&w, {&first, &second}, "Pick", {kOutputAt[0]}, {});
         },
         ErrNo::InvalidCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.build();
            ADD_FAILURE() << "no error";
        } catch (const SvError& e) {
            EXPECT_EQ(e.number(), c.error);
        }
    }
    // The failed group left no radio button named "Option" plus its name, and the failed button
    // left its wrapper unbound.
    EXPECT_EQ(w.findChild<QRadioButton*>(QStringLiteral("OptionPick")), nullptr);
    EXPECT_EQ(button.StandardControl(), nullptr);
}
