#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct WindowSettings {
    int width = 1280;  // pixels
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    // Offscreen runs and tests: no window shown.
    bool hidden = false;
    // Skips OpenGL ES 3.0 and asks for desktop GL 3.3 core straight away.
    bool desktopGL = false;
    std::string title = "Leanline";

    // "1280x720" -> width and height (each 1..16384); false leaves them alone.
    static bool ParseSize(std::string_view text, int& width, int& height);
    // A hidden window of a fixed size, drawn as fast as it can: screenshots
    // and tests that read the pixels back.
    static WindowSettings Hidden(int width, int height) {
        WindowSettings s;
        s.width = width;
        s.height = height;
        s.hidden = true;
        s.vsync = false;
        s.resizable = false;
        return s;
    }
};

// The game's window with its GL context. It pumps the system's events once a
// frame (Graphics does it in BeginFrame) and:
// - quits cleanly on a close request (Application::Quit(0));
// - toggles fullscreen on F11 and on Alt+Enter;
// - on focus loss sets the pause request (pauseRequested()), which the race
//   reads and clears (ClearPauseRequest()) when it has paused;
// - hands every raw event to the listeners (input reads keys, pointer and
//   pads there) as `const void*` pointing at the system's event record
//   (SDL_Event), so no SDL type appears in engine headers.
// With no display (DISPLAY and WAYLAND_DISPLAY unset), SDL's offscreen video
// driver is chosen, which still gives a real GL context.
class Window {
public:
    static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string* error);
    ~Window();
    Window(const Window&) = delete;

    // The window of the running game, or null.
    static Window* main();

    void PumpEvents();

    // Size in pixels of what is drawn.
    int drawableWidth() const;
    int drawableHeight() const;
    // Drawn pixels per window point: pointer events come in points, the
    // screen and the UI count pixels (2 on a high-density display, else 1).
    float pixelsPerPoint() const;

    bool fullscreen() const { return fullscreen_; }
    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }

    bool hasFocus() const { return focused_; }
    bool pauseRequested() const { return pauseRequested_; }
    void ClearPauseRequest() { pauseRequested_ = false; }
    // Set from a focus loss; tests call it to simulate one.
    void RequestPause() { pauseRequested_ = true; }
    bool closeRequested() const { return closeRequested_; }

    using EventListener = std::function<void(const void* sdlEvent)>;
    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);
    // Called with true on focus gain and false on focus loss.
    int AddFocusListener(std::function<void(bool focused)> listener);
    void RemoveFocusListener(int id);

    // The GL context.
    bool isGLES() const { return gles_; }
    const std::string& videoDriver() const { return driver_; }
    void* GetProcAddress(const char* name) const;
    void SwapBuffers();
    bool vsync() const { return vsync_; }

    // Handles one raw event as PumpEvents does.
    void HandleEvent(const void* sdlEvent);
    // Tests: feeds a made-up system event through HandleEvent.
    enum class TestEvent { FocusLost, FocusGained, KeyF11, KeyAltEnter, KeyEnter, Close };
    void Simulate(TestEvent event);

    struct Impl;

private:
    Window();
    void NotifyFocus(bool focused);

    std::unique_ptr<Impl> impl_;
    bool fullscreen_ = false;
    bool focused_ = true;
    bool pauseRequested_ = false;
    bool closeRequested_ = false;
    bool gles_ = false;
    bool vsync_ = false;
    std::string driver_;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, EventListener>> eventListeners_;
    std::vector<std::pair<int, std::function<void(bool)>>> focusListeners_;
};

}
