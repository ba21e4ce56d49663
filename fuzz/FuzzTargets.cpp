/*
 * Feeds arbitrary bytes to the readers of the game's file formats, with one entry function per
 * format, found by name in a table. Readers that take memory get the bytes directly; those that
 * open files get them through a scratch folder, where links to the real assets surround the fuzzed
 * file. SetUp creates that folder and the engine, and must run before any entry that uses them;
 * State holds both between calls. The entries ignore what the readers return and give back 0, so a
 * run fails through a crash or a sanitizer report. TearDown or the exit handler removes the
 * folder.
 */
#include "FuzzTargets.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdConfigReply.h"
#include "app/GameComponents.h"
#include "career/GameDataFileHandler.h"
#include "platform/PlatformComponents.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Application.h"
#include "platform/core/DataValue.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Object.h"
#include "platform/core/Utf8.h"
#include "platform/data/Engine.h"
#include "platform/data/MeshFile.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/Resources.h"
#include "platform/data/SceneFile.h"
#include "platform/data/SceneManager.h"
#include "platform/data/TextLineReader.h"
#include "platform/input/InputAxis.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/TerrainData.h"
#include "platform/render/FontFace.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Material.h"
#include "platform/ui/Font.h"
#include "replay/ReplayFile.h"

namespace leanline::fuzz {

namespace {

namespace fs = std::filesystem;

// Shared by all entries. A set engine means that SetUp has run; an empty root means that there is
// no folder to remove.
struct Scratch {
    fs::path realAssets;
    fs::path root;    // removed at exit
    fs::path assets;  // the real assets' folders linked in, plus the fuzzed file
    fs::path data;    // the data folder (preferences)
    std::unique_ptr<engine::Engine> engine;
    // The engine goes first, while the preferences and files it may use still exist; the folder
    // goes after the preferences are reset. The real assets path is put back last, so a later
    // SetUp links the real folders and not the deleted ones.
    void Clear() {
        engine.reset();
        engine::PlayerPrefs::Reset();
        std::error_code ec;
        // Clearing root afterwards makes a second call skip the removal. A failed removal is
        // ignored.
        if (!root.empty()) fs::remove_all(root, ec);
        root.clear();
        if (!realAssets.empty()) engine::Application::SetAssetsPath(realAssets);
    }
};

// Never destroyed by itself: the engine must not outlive the engine's own statics.
Scratch& State() {
    static Scratch* scratch = new Scratch;
    return *scratch;
}

// The view shares the caller's bytes and has no terminating zero, so a parser must go by its
// length.
std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Truncating matters, since a short input would otherwise keep the tail of a longer one before it.
// The stream closes on return, so the bytes are in the file when the caller has it read.
void WriteFile(const fs::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A folder of the scratch assets that holds links to every file of the real one,
// so that the fuzzed file can sit beside the game's own.
void LinkFolderFiles(const fs::path& real, const fs::path& copy) {
    // The copy is a directory of its own, so a new file written there does not land among the
    // game's assets. Errors are ignored: if the real folder is missing, the loop finds nothing and
    // the copy stays empty.
    std::error_code ec;
    fs::create_directories(copy, ec);
    for (const auto& entry : fs::directory_iterator(real, ec))
        fs::create_symlink(entry.path(), copy / entry.path().filename(), ec);
}

int Scene(const std::uint8_t* data, std::size_t size) {
    Scratch& s = State();
    WriteFile(s.assets / "scenes" / "Fuzzed.json", data, size);
    // A scene that loads replaces the last; one that does not leaves it.
    engine::SceneManager::LoadSceneNow("Fuzzed");
    // The frame runs whether or not the load worked, so that loaded components start and update.
    // After a refused input it runs on the scene left by an earlier one, so a result can depend on
    // previous inputs.
    s.engine->RunFrame(0.02);
    return 0;
}

int Template(const std::uint8_t* data, std::size_t size) {
    Scratch& s = State();
    const fs::path path = s.assets / "prefabs" / "Fuzzed.json";
    WriteFile(path, data, size);
    engine::SceneFile::Result built = engine::SceneFile::BuildTemplate(path);
    // The built objects would otherwise stay alive and pile up over the runs.
    for (engine::GameObject* root : built.roots)
        engine::Object::DestroyImmediate(root);
    return 0;
}

int Preferences(const std::uint8_t* data, std::size_t size) {
    Scratch& s = State();
    std::error_code ec;
    // Emptying the folder keeps whatever the last run saved from being read in this one. The new
    // file has to be in place before Open.
    fs::remove_all(s.data, ec);
    fs::create_directories(s.data, ec);
    WriteFile(s.data / engine::PlayerPrefs::kFileName, data, size);
    engine::PlayerPrefs::Open(s.data);
    // One read for each value type, whatever type the file gives these keys.
    engine::PlayerPrefs::GetInt("Currency");
    engine::PlayerPrefs::GetFloat("MasterVolume");
    engine::PlayerPrefs::GetString("PlayerName");
    // Changing a value gives Close something to save, so the writing side runs on the parsed
    // content too.
    engine::PlayerPrefs::SetInt("Currency", 1);
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Reset();
    return 0;
}

int Mesh(const std::uint8_t* data, std::size_t size) {
    // The drawn mesh and the collision mesh read the same files.
    engine::MeshFile::Parse(Text(data, size), nullptr);
    engine::CollisionMesh::Parse(Text(data, size), nullptr);
    return 0;
}

int Material(const std::uint8_t* data, std::size_t size) {
    engine::Material::FromJson(Text(data, size), nullptr);
    return 0;
}

int InputAxes(const std::uint8_t* data, std::size_t size) {
    std::vector<engine::InputAxisSettings> axes;
    std::vector<std::string> problems;
    engine::InputAxis::Parse(Text(data, size), &axes, &problems);
    return 0;
}

int Layers(const std::uint8_t* data, std::size_t size) {
    Scratch& s = State();
    const fs::path path = s.root / "layers.json";
    WriteFile(path, data, size);
    // The same file is read as layer names and as a collision matrix. The names are shared by the
    // whole process, so the defaults are put back before the next input; the matrix is local and
    // goes with the call.
    engine::LayerMask::Load(path, nullptr);
    engine::LayerCollisionMatrix matrix;
    matrix.Load(path, nullptr);
    engine::LayerMask::ResetToDefaults();
    return 0;
}

int PhysicsMaterial(const std::uint8_t* data, std::size_t size) {
    Scratch& s = State();
    // Load below takes a name and not a path, so the file must lie in this folder of the assets
    // path that SetUp chose.
    WriteFile(s.assets / "physics_materials" / "Fuzzed.json", data, size);
    engine::PhysicMaterial::Load("Fuzzed", nullptr);
    return 0;
}

int Terrain(const std::uint8_t* data, std::size_t size) {
    if (auto terrain = engine::TerrainData::Parse(Text(data, size), nullptr)) {
        // Parsing alone would not show that the accepted sizes fit the data, so the terrain is
        // also asked for a height at its middle and a 2 × 2 block of weights at its corner.
        terrain->GetInterpolatedHeight(0.5f, 0.5f);
        terrain->GetAlphamaps(0, 0, 2, 2);
    }
    return 0;
}

int Wav(const std::uint8_t* data, std::size_t size) {
    engine::AudioClip::FromWav({data, size}, nullptr);
    return 0;
}

int Png(const std::uint8_t* data, std::size_t size) {
    engine::Image image;
    engine::ImageFile::Decode({data, size}, image, nullptr);
    return 0;
}

int Font(const std::uint8_t* data, std::size_t size) {
    auto font = engine::ui::Font::FromMemory({data, data + size}, {}, nullptr);
    if (!font) return 0;
    font->GetMetrics(14.0f, false);
    // The code points are A, g, the space, é, the euro sign and the replacement character: plain
    // letters, a glyph normally without an outline, and characters that a font may lack.
    for (std::uint32_t cp : {0x41u, 0x67u, 0x20u, 0xE9u, 0x20ACu, 0xFFFDu}) {
        font->Advance(cp, 14.0f, false);
        font->Kerning('A', cp, 14.0f, false);
        font->GetGlyph(cp, 14, false);
    }
    return 0;
}

int RacerNames(const std::uint8_t* data, std::size_t size) {
    // As the race reads them: the text resource, line by line, each name then
    // written into the race's JSON results.
    Scratch& s = State();
    WriteFile(s.assets / "resources" / "RacerNames.txt", data, size);
    std::optional<std::string> text = engine::Resources::LoadText("RacerNames");
    if (!text) return 0;
    engine::TextLineReader reader(*text);
    engine::DataValue names = engine::DataValue::MakeArray();
    while (auto line = reader.ReadLine())
        names.Push(*line);
    // The lines can hold control characters or broken UTF-8, and the JSON writer has to get
    // through them.
    names.ToJson(2);
    return 0;
}

int Career(const std::uint8_t* data, std::size_t size) {
    // Read from a file as the game reads its record, then written back as a save would.
    Scratch& s = State();
    const fs::path path = s.root / GameDataFileHandler::kFileName;
    WriteFile(path, data, size);
    GameDataFileHandler::ReadResult read = GameDataFileHandler::Read(path);
    // Only a record that the reader accepted is written back.
    if (read.data) GameDataFileHandler::ToJson(*read.data);
    return 0;
}

int Replay(const std::uint8_t* data, std::size_t size) {
    // A recording read back is written again, as the game re-saves a loaded replay.
    if (auto recording = ReplayFile::Decode(Text(data, size), nullptr))
        ReplayFile::Encode(*recording);
    return 0;
}

int AdConfig(const std::uint8_t* data, std::size_t size) {
    // Fresh settings for each run, so one reply cannot influence the next.
    TarnwickStudio::AdRemoteSettings settings;
    std::string problem;
    TarnwickStudio::AdConfigReply::Apply(Text(data, size), settings, &problem);
    return 0;
}

int Ogg(const std::uint8_t* data, std::size_t size) {
    engine::AudioClip::FromOgg({data, size}, nullptr);
    return 0;
}

// A new format needs a function above and a row here.
const Target kTargets[] = {
    {"scene", Scene},
    {"template", Template},
    {"preferences", Preferences},
    {"mesh", Mesh},
    {"material", Material},
    {"input_axes", InputAxes},
    {"layers", Layers},
    {"physics_material", PhysicsMaterial},
    {"terrain", Terrain},
    {"wav", Wav},
    {"png", Png},
    {"font", Font},
    {"racer_names", RacerNames},
    {"career", Career},
    {"replay", Replay},
    {"ad_config", AdConfig},
    {"ogg", Ogg},
};

}

// The span refers to a static array, so it stays valid for the life of the program.
std::span<const Target> Targets() {
    return kTargets;
}

// The match is exact, including case, and an unknown name gives null, which callers must check.
// The name itself must not be null, since strcmp reads it.
const Target* FindTarget(const char* name) {
    for (const Target& t : kTargets)
        if (std::strcmp(t.name, name) == 0) return &t;
    return nullptr;
}

void SetUp() {
    Scratch& s = State();
    // Calling again while the engine exists does nothing; after TearDown everything is built anew.
    if (s.engine) return;
    engine::Debug::SetEchoToStderr(false);
    // Read before SetAssetsPath below replaces it with the scratch folder.
    const fs::path real = engine::Application::assetsPath();
    s.realAssets = real;
    // In memory where the system offers it: the preferences target saves every run.
    std::error_code ec;
    const fs::path temp =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    // mkdtemp replaces the six X characters in the string itself, so the buffer must be writable
    // and holds the real folder name afterwards. The unique name lets several fuzzers run side by
    // side.
    std::string pattern = (temp / "leanline-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    s.root = pattern;
    s.assets = s.root / "assets";
    s.data = s.root / "data";
    // Entries write fuzzed files into these three folders, so they are made as directories with a
    // link for each file.
    for (const char* folder : {"prefabs", "physics_materials", "scenes"})
        LinkFolderFiles(real / folder, s.assets / folder);
    // Left without links, so the fuzzed name list is the only resource there.
    fs::create_directories(s.assets / "resources", ec);
    // No entry writes a fuzzed file into these, so each is linked whole; one that the real assets
    // lack is skipped.
    for (const char* folder :
         {"materials", "meshes", "textures", "fonts", "config", "audio", "terrains"})
        if (fs::exists(real / folder, ec))
            fs::create_directory_symlink(real / folder, s.assets / folder, ec);
    // Paths and component types are set before the engine is created and before any scene can name
    // them.
    engine::Application::SetAssetsPath(s.assets);
    engine::Application::SetDataFolder(s.data);
    engine::RegisterPlatformComponents();
    RegisterGameComponents();
    s.engine = std::make_unique<engine::Engine>();
    // At exit the engine is left alone: statics it uses may be gone by then.
    std::atexit([] {
        (void)State().engine.release();
        // After the release the engine pointer is null, so Clear only resets the preferences,
        // removes the folder and restores the path.
        State().Clear();
    });
}

}

namespace leanline::fuzz {

// Unlike the exit handler, this destroys the engine, so it must be called while the program's
// statics are still alive, before main returns.
void TearDown() {
    State().Clear();
}

}
