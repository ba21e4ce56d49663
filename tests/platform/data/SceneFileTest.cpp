/*
 * Checks how JSON scene files turn into game objects with components, field values and references,
 * and how faulty files are refused while the current scene stays. The Sample component is
 * registered under the name the files give as "type", and its Reflect list ties JSON keys to
 * members. Tests write their files below a temporary assets folder, then load them at once with
 * LoadSceneNow or ask for a change that takes effect during world.Step(). Afterwards they look
 * objects up by name and inspect fields, log and active scene.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/World.h"
#include "platform/data/SceneManager.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

enum class Mood { Calm = 0, Angry = 1 };
// Ties the names to their values, so a file may say "Angry" or 1. A number without a name, such as
// 77, is refused.
LEANLINE_REFLECT_ENUM(Mood, {"Calm", 0}, {"Angry", 1})

struct Row {
    int currency = 0;
    std::string unlock;
    // The strings are the JSON keys. Errors inside a row carry its zero-based index, as in
    // 'rows[1].coins'.
    static void Reflect(FieldList<Row>& f) {
        f.Field("currency", &Row::currency);
        f.Field("unlock", &Row::unlock);
    }
};

// Covers the kinds of value a scene file can set: numbers, flag, text, enum, vector, references
// and a list of records. The defaults differ from the values in kGood, so a field that was never
// read shows up in the checks.
class Sample : public Behaviour {
public:
    int laps = 3;
    float speed = 1.5f;
    float grip = 0.5f;
    bool flag = false;
    std::string label = "x";
    Mood mood = Mood::Calm;
    Vector3 offset;
    Ref<GameObject> other;
    // A file gives this as the path of an object, and the loader takes the Sample component found
    // there. An object without one is an error, unlike for the plain object reference above.
    Ref<Sample> peer;
    std::vector<Row> rows;
    // Shared by all instances and outliving each test, which is why SetUp sets it back to zero.
    static inline int awakeCount = 0;

    static void Reflect(FieldList<Sample>& f) {
        f.Field("laps", &Sample::laps);
        f.Field("speed", &Sample::speed).Unit("m/s");
        // Both ends belong to the range: a test loads 1, while 1.5 is refused.
        f.Field("grip", &Sample::grip).Range(0, 1);
        f.Field("flag", &Sample::flag);
        f.Field("label", &Sample::label);
        f.Field("mood", &Sample::mood);
        f.Field("offset", &Sample::offset);
        f.Field("other", &Sample::other);
        f.Field("peer", &Sample::peer);
        f.Field("rows", &Sample::rows);
    }
    void Awake() override { ++awakeCount; }
};

class SceneFileTest : public ::testing::Test {
protected:
    // BadSceneTest inherits this function, so a run of both suites registers the same name twice.
    static void SetUpTestSuite() { ComponentRegistry::Register<Sample>("Sample"); }
    void SetUp() override {
        // Here the temporary folder itself is the assets root, so scenes and prefabs sit directly
        // below it.
        Application::SetAssetsPath(assets.path());
        Sample::awakeCount = 0;
    }
    // The name is the one later passed to LoadSceneNow, so "Good" ends up in scenes/Good.json.
    void WriteScene(const std::string& name, const std::string& json) {
        assets.Write("scenes/" + name + ".json", json);
    }
    // Declared before the world, so the folder is still there while the world is being destroyed.
    test::TempFolder assets;
    test::TestWorld world;
};

// Serves as the scene under test and also as the valid scene that must survive failed loads.
// References are paths from a root object down through its children, and "Track/Circuit" is both
// inactive and the holder of a disabled Sample. The second row leaves out "unlock", which shows
// that a record may be incomplete.
constexpr const char* kGood = R"({ "objects": [
  { "name": "Track", "layer": "Ignore Raycast",
    "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0] },
    "children": [ { "name": "Circuit", "tag": "Player", "active": false,
                    "components": [ { "type": "Sample", "enabled": false } ] } ] },
  { "name": "Race Manager",
    "components": [ { "type": "Sample", "fields": {
        "laps": 5, "speed": 2.25, "flag": true, "label": "hi", "mood": "Angry",
        "offset": [0, 1, 0], "other": "Track/Circuit", "peer": "Track/Circuit",
        "rows": [ { "currency": 100, "unlock": "Tourer" }, { "currency": 50 } ] } } ] }
] })";

TEST_F(SceneFileTest, LoadsObjectsFieldsAndReferences) {
    WriteScene("Good", kGood);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Good"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");
    GameObject* manager = GameObject::Find("Race Manager");
    ASSERT_NE(manager, nullptr);
    auto* s = manager->GetComponent<Sample>();
    EXPECT_EQ(s->laps, 5);
    EXPECT_FLOAT_EQ(s->speed, 2.25f);
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->label, "hi");
    EXPECT_EQ(s->mood, Mood::Angry);
    EXPECT_EQ(s->offset, Vector3(0, 1, 0));
    ASSERT_TRUE(s->other);
    EXPECT_EQ(s->other->name, "Circuit");
    // References also reach inactive objects, and the one below reaches a disabled component.
    EXPECT_FALSE(s->other->activeSelf());
    EXPECT_EQ(s->other->tag, "Player");
    ASSERT_TRUE(s->peer);
    EXPECT_FALSE(s->peer->enabled());
    ASSERT_EQ(s->rows.size(), 2u);
    EXPECT_EQ(s->rows[0].unlock, "Tourer");
    EXPECT_EQ(s->rows[1].currency, 50);
    GameObject* track = GameObject::Find("Track");
    // The file names the layer "Ignore Raycast", and the loader turns that into its number.
    EXPECT_EQ(track->layer(), 2);
    EXPECT_EQ(track->transform()->position(), Vector3(1, 2, 3));
    // Circuit has no transform entry, so it sits at its parent's origin and shares its world
    // position; the parent's rotation can't move a zero offset.
    EXPECT_EQ(s->other->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(Sample::awakeCount, 1) << "the component under the inactive object sleeps";
}

// Neighbouring string literals are joined, so NEST64 is 8 times 8 = 64 opening brackets. The deep
// nesting case uses five of them, 320 levels, which is past the limit of 256. The closing macros
// match, so the text stays balanced and depth is its only fault of form.
#define NEST8 "[[[[[[[["
#define NEST64 NEST8 NEST8 NEST8 NEST8 NEST8 NEST8 NEST8 NEST8
#define UNNEST8 "]]]]]]]]"
#define UNNEST64 UNNEST8 UNNEST8 UNNEST8 UNNEST8 UNNEST8 UNNEST8 UNNEST8 UNNEST8

// The name also becomes the end of the test's name, so it has to be unique and made of characters
// GoogleTest accepts there, without spaces or dashes.
struct BadCase {
    const char* name;
    const char* json;
    const char* expected;  // part of the one message
};

class BadSceneTest : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, IsRefusedWithOneMessageAndThePreviousSceneStays) {
    // A valid scene has to be active first, otherwise there would be nothing for the failed load
    // to damage.
    WriteScene("Good", kGood);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Good"));
    int objectsBefore = static_cast<int>(world.world().objects().size());
    WriteScene("Bad", GetParam().json);
    std::string error;
    // Drops whatever the good load logged, so that the count below covers the refused file alone.
    world.log().Clear();
    EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", &error));
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
    EXPECT_NE(error.find("Bad.json"), std::string::npos) << "names the file: " << error;
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1u);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");
    EXPECT_NE(GameObject::Find("Race Manager"), nullptr);
    // Running a frame gives postponed creation or destruction a chance to happen, so half-built
    // leftovers would change the object count.
    world.Step();
    EXPECT_EQ(static_cast<int>(world.world().objects().size()), objectsBefore);
}

// Most rows are sound JSON with one mistake, paired with the part of the message that locates it,
// such as object 'A/B' for a fault in a child. The number cases sit just beyond a limit: a float
// ends near 3.4e38, so 1e39 and -4e38 don't fit although a double holds them. 1e20 is too big for
// an int and must be refused before any conversion to one; its expected text stops short of the
// number, leaving the way it is printed open.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSceneTest,
    ::testing::Values(
        BadCase{"NotJson", "{ objects: [", "not valid JSON"},
        BadCase{"NoObjects", R"({ "things": [] })", "expected \"objects\""},
        BadCase{"UnknownComponent",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })",
                "object 'A', component 'Nope': unknown component type"},
        BadCase{"UnknownField",
                R"({ "objects": [ { "name": "A", "children": [ { "name": "B",
                   "components": [ { "type": "Sample", "fields": { "lapz": 1 } } ] } ] } ] })",
                "object 'A/B', component 'Sample', field 'lapz': unknown field"},
        BadCase{"WrongType",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "laps": "three" } } ] } ] })",
                "field 'laps': expected a number, got a string"},
        BadCase{"FractionForInt",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "laps": 2.5 } } ] } ] })",
                "field 'laps': expected a whole number"},
        BadCase{"UnknownEnumName",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "mood": "Sleepy" } } ] } ] })",
                "field 'mood': unknown name \"Sleepy\""},
        BadCase{"NestedRecordField",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "rows": [ { "currency": 1 }, { "coins": 2 } ] } } ] } ] })",
                "field 'rows[1].coins': unknown field"},
        BadCase{"ReferenceLeadsNowhere",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "other": "Missing/Thing" } } ] } ] })",
                "field 'other': reference \"Missing/Thing\" leads nowhere"},
        BadCase{"ReferenceToWrongType",
                R"({ "objects": [ { "name": "A" }, { "name": "B", "components": [
                   { "type": "Sample", "fields": { "peer": "A" } } ] } ] })",
                "field 'peer': reference \"A\": the object has no component"},
        BadCase{"FloatOutOfRange",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "speed": 1e39 } } ] } ] })",
                "field 'speed': expected a number within the range of a float"},
        BadCase{"VectorOutOfFloatRange",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "offset": [0, -4e38, 0] } } ] } ] })",
                "field 'offset': expected numbers within the range of a float"},
        BadCase{"OutsideTheFieldsRange",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "grip": 1.5 } } ] } ] })",
                "field 'grip': expected a number from 0 to 1"},
        BadCase{"UndeclaredEnumValue",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "mood": 77 } } ] } ] })",
                "field 'mood': no name has the value 77"},
        BadCase{"EnumValueBeyondInt",
                R"({ "objects": [ { "name": "A", "components": [ { "type": "Sample",
                   "fields": { "mood": 1e20 } } ] } ] })",
                "field 'mood': no name has the value"},
        BadCase{"DeepNesting",
                R"({ "objects": [ { "name": "A", "x": )" NEST64 NEST64 NEST64 NEST64 NEST64
                R"(1)" UNNEST64 UNNEST64 UNNEST64 UNNEST64 UNNEST64 R"( } ] })",
                "nested deeper than 256 levels"},
        BadCase{"UnknownLayer", R"({ "objects": [ { "name": "A", "layer": "Lava" } ] })",
                "unknown layer \"Lava\""},
        BadCase{"UnknownTag", R"({ "objects": [ { "name": "A", "tag": "Lava" } ] })",
                "unknown tag \"Lava\""},
        BadCase{"BadVector",
                R"({ "objects": [ { "name": "A", "transform": { "position": [1, 2] } } ] })",
                "component 'Transform', field 'position': expected an array of 3 numbers"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneFileTest, DeclaredEnumValuesMayBeWrittenAsNumbers) {
    // The 1 for "mood" matches Angry. The 1 for "grip" is a whole number given to a float field,
    // and also the upper end of its range.
    WriteScene("Numbered", R"({ "objects": [ { "name": "A", "components": [
        { "type": "Sample", "fields": { "mood": 1, "grip": 1 } } ] } ] })");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Numbered"));
    auto* s = GameObject::Find("A")->GetComponent<Sample>();
    EXPECT_EQ(s->mood, Mood::Angry);
    EXPECT_FLOAT_EQ(s->grip, 1.0f);
}

TEST_F(SceneFileTest, VeryDeepFilesAreRefusedWithoutExhaustingTheStack) {
    // Far beyond the limit of 256, so a reader that recursed through the whole file before
    // checking would use 40000 levels of stack. The brackets are balanced, which leaves depth as
    // the reason for refusal.
    const std::size_t depth = 40000;
    WriteScene("Deep", "{ \"objects\": " + std::string(depth, '[') + std::string(depth, ']') + "}");
    std::string error;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Deep", &error));
    EXPECT_NE(error.find("Deep.json"), std::string::npos) << error;
    EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;
}

TEST_F(SceneFileTest, MissingSceneIsReportedAndNothingChanges) {
    WriteScene("Good", kGood);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Good"));
    // The request itself returns no verdict here; the failure is looked for in the log after the
    // next frame.
    SceneManager::LoadScene("Nowhere");
    world.Step();
    EXPECT_TRUE(world.log().ContainsSubstring("Scene 'Nowhere' couldn't be loaded"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");
    // A scene name can't climb out of the scenes folder.
    EXPECT_FALSE(SceneManager::LoadSceneNow("../escape"));
}

TEST_F(SceneFileTest, SceneChangeReplacesObjectsAndKeepsPersistentOnes) {
    WriteScene("Good", kGood);
    WriteScene("Other", R"({ "objects": [ { "name": "Lonely" } ] })");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Good"));
    GameObject* keeper = world.Create("Keeper");
    // Keeper was made by the test and belongs to no file; this mark is what carries it through the
    // change to "Other".
    world.world().DontDestroyOnLoad(*keeper);
    // A Ref turns false once its object is destroyed, so it can be tested after the change, when a
    // plain pointer would dangle.
    Ref<GameObject> manager(GameObject::Find("Race Manager"));
    SceneManager::LoadScene("Other");
    EXPECT_TRUE(manager) << "the change waits for the end of the frame";
    world.Step();
    EXPECT_FALSE(manager);
    EXPECT_NE(GameObject::Find("Lonely"), nullptr);
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Other");
}

TEST_F(SceneFileTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    WriteScene("Good", kGood);
    WriteScene("Other", R"({ "objects": [ { "name": "Lonely" } ] })");
    ASSERT_TRUE(SceneManager::LoadSceneNow("Good"));
    auto op = SceneManager::LoadSceneAsync("Other");
    // Holds the finished load back: progress stops at 0.9 and the old scene stays active until
    // this is set to true.
    op->allowSceneActivation = false;
    float last = -1.0f;
    // The file is read on another thread: give it up to two seconds.
    for (int i = 0; i < 2000 && op->progress() < 0.9f; ++i) {
        world.Step();
        // Progress may stand still but must not fall. Starting from -1 lets the first reading pass
        // even if it is 0.
        EXPECT_GE(op->progress(), last);
        last = op->progress();
        if (op->progress() < 0.9f) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Extra frames after the reading is over show that the flag holds the scene back, not a slow
    // file.
    for (int i = 0; i < 3; ++i)
        world.Step();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Good");
    op->allowSceneActivation = true;
    // One frame is enough to activate the scene, since its file has already been read.
    world.Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Other");
}

}
}

namespace engine {
namespace {

TEST_F(SceneFileTest, TemplatesArePlacedWithTheirOwnReferencesAndOverrides) {
    // The reference "Panel/Label" starts at the template's own root name, without knowing what a
    // scene will call the copy.
    assets.Write("prefabs/Panel.json", R"({ "name": "Panel", "children": [
        { "name": "Label" },
        { "name": "Holder", "components": [ { "type": "Sample",
            "fields": { "other": "Panel/Label", "laps": 9 } } ] } ] })");
    // The first copy keeps the name Panel and takes its position from the scene. The second is
    // renamed and made inactive, and its "Extra" child joins those of the template. User then
    // refers to a part of the second copy by the new name.
    WriteScene("WithTemplates", R"({ "objects": [
        { "template": "Panel", "transform": { "position": [1, 0, 0] } },
        { "name": "Second", "template": "Panel", "active": false,
          "children": [ { "name": "Extra" } ] },
        { "name": "User", "components": [ { "type": "Sample",
            "fields": { "other": "Second/Label" } } ] } ] })");
    ASSERT_TRUE(SceneManager::LoadSceneNow("WithTemplates"));
    // The lookup is unambiguous because the other copy is called Second.
    GameObject* first = GameObject::Find("Panel");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->transform()->position(), Vector3(1, 0, 0));
    auto* holder = first->transform()->Find("Holder")->gameObject()->GetComponent<Sample>();
    EXPECT_EQ(holder->laps, 9);
    // Compares the objects themselves, as both copies have a child named Label and a check by name
    // would accept the wrong one.
    EXPECT_EQ(holder->other.get(), first->transform()->Find("Label")->gameObject())
        << "a template's references point into its own copy";
    auto* user = GameObject::Find("User")->GetComponent<Sample>();
    ASSERT_TRUE(user->other);
    // The path "Second/Label" led into the renamed copy, even though its root is inactive.
    EXPECT_EQ(user->other->root()->name, "Second");
    EXPECT_FALSE(user->other->root()->activeSelf());
    EXPECT_NE(user->other->root()->transform()->Find("Extra"), nullptr);
}

TEST_F(SceneFileTest, UnknownTemplateIsRefused) {
    // The object has nothing but a template name, so the failed lookup is the only thing that can
    // stop the load.
    WriteScene("Bad", R"({ "objects": [ { "template": "Nope" } ] })");
    std::string error;
    EXPECT_FALSE(SceneManager::LoadSceneNow("Bad", &error));
    EXPECT_NE(error.find("no template named \"Nope\""), std::string::npos) << error;
}

}
}
