/*
 * Owns an SDL window with its OpenGL context and passes SDL's events on to the program. Create
 * starts the video subsystem and tries one context kind after the other; the destructor undoes
 * this in reverse. Events arrive through PumpEvents or Simulate and meet in HandleEvent, which
 * first handles closing, focus and the fullscreen keys itself and then calls the event listeners.
 * Focus changes take a further step through NotifyFocus, which has its own listeners.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"

namespace engine {

namespace {
// The first window created successfully, not owned here. Its destructor clears the pointer, and
// the next window created then takes its place.
Window* g_main = nullptr;
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

bool WindowSettings::ParseSize(std::string_view text, int& width, int& height) {
    size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    auto a = std::from_chars(text.data(), text.data() + x, w);
    auto b = std::from_chars(text.data() + x + 1, text.data() + text.size(), h);
    // Both numbers must use up their whole part, so "1280x720" passes while "1280x", "1x2x3" and
    // "12 x 5" fail. The outputs are written only on success.
    if (a.ec != std::errc() || a.ptr != text.data() + x || b.ec != std::errc() ||
        b.ptr != text.data() + text.size())
        return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    width = w;
    height = h;
    return true;
}

Window::Window() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // Without a display or a chosen driver, SDL is told to render offscreen. An empty variable
    // counts as unset. This has to come before the subsystem starts, because that is when SDL
    // picks its driver.
    if ((!display || !*display) && (!wayland || !*wayland) && (!chosen || !*chosen))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // OpenGL ES 3.0 first (phones and Mesa), then desktop GL 3.3 core.
    struct Attempt {
        int profile, major, minor;
        bool gles;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
                                {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}};
    std::string reasons;
    // The attributes must be set before the window is created, so each attempt makes a new window
    // instead of trying a second context on the old one.
    for (const Attempt& a : attempts) {
        if (a.gles && settings.desktopGL) continue;
        // Clears what the previous attempt set, so that nothing of it carries over.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_Window* sw =
            SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.width, settings.height, flags);
        if (!sw) {
            // The reasons of each failed attempt are collected, so the final error explains both
            // when neither works.
            reasons += std::string(" window: ") + SDL_GetError();
            continue;
        }
        SDL_GLContext ctx = SDL_GL_CreateContext(sw);
        if (!ctx) {
            reasons += std::string(a.gles ? " ES 3.0: " : " GL 3.3: ") + SDL_GetError();
            // This window is not yet stored in impl_, so the destructor would not free it.
            SDL_DestroyWindow(sw);
            continue;
        }
        w->impl_->window = sw;
        w->impl_->context = ctx;
        w->gles_ = a.gles;
        break;
    }
    if (!w->impl_->context) {
        if (error) *error = "no GL context (" + w->driver_ + "):" + reasons;
        // The destructor stops the video subsystem only when there is a context, so this failure
        // path does it here. Each successful start is thus matched by one stop.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // The swap interval below applies to the current context, so this comes first.
    SDL_GL_MakeCurrent(w->impl_->window, w->impl_->context);
    // Late swap tearing where supported, else plain vsync; off when asked.
    if (settings.vsync) {
        w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    w->fullscreen_ = settings.fullscreen;
    if (!g_main) g_main = w.get();
    Application::ApplySleepTimeout();
    return w;
}

Window::~Window() {
    if (g_main == this) g_main = nullptr;
    // The context goes before its window, and both before the subsystem they depend on.
    if (impl_->context) SDL_GL_DeleteContext(impl_->context);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->context) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Window* Window::main() {
    return g_main;
}

int Window::drawableWidth() const {
    int w = 0, h = 0;
    // Measured in pixels, which on high-density screens can exceed the window size that SDL
    // reports in points.
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

float Window::pixelsPerPoint() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    // A window 800 points wide with 1600 drawable pixels gives 2. A width of 0 gives 1 instead of
    // a division by zero.
    return w > 0 ? static_cast<float>(drawableWidth()) / static_cast<float>(w) : 1.0f;
}

void Window::SetFullscreen(bool fullscreen) {
    // The desktop variant keeps the screen's own mode. When SDL refuses, fullscreen_ keeps its old
    // value and so still matches the window.
    if (SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) !=
        0) {
        Debug::LogWarning(std::string("Fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    fullscreen_ = fullscreen;
}

void Window::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(&event);
}

void Window::HandleEvent(const void* raw) {
    // The pointer is only borrowed for this call, so a listener that needs the event later must
    // copy it.
    const SDL_Event& event = *static_cast<const SDL_Event*>(raw);
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            Application::Quit(0);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                NotifyFocus(false);
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                NotifyFocus(true);
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                closeRequested_ = true;
                Application::Quit(0);
            }
            break;
        case SDL_KEYDOWN:
            // Holding the key down must not switch back and forth. The break only leaves the
            // switch, so listeners still receive the repeats.
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_F11 ||
                ((event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) &&
                 (event.key.keysym.mod & KMOD_ALT)))
                ToggleFullscreen();
            break;
        default:
            break;
    }
    // Copied, so a listener may remove itself.
    auto listeners = eventListeners_;
    // Listeners run after the window's own handling, so they see the updated state. One removed
    // during this round is still called from the copy; one added waits for the next event.
    for (auto& [id, listener] : listeners)
        listener(raw);
}

void Window::Simulate(TestEvent kind) {
    SDL_Event e;
    // Fields not set below are read as 0, for example the key's repeat count, which would
    // otherwise suppress the fullscreen switch.
    SDL_zero(e);
    switch (kind) {
        case TestEvent::FocusLost:
        case TestEvent::FocusGained:
            e.type = SDL_WINDOWEVENT;
            e.window.event = kind == TestEvent::FocusLost ? SDL_WINDOWEVENT_FOCUS_LOST
                                                          : SDL_WINDOWEVENT_FOCUS_GAINED;
            break;
        case TestEvent::KeyF11:
        case TestEvent::KeyAltEnter:
        case TestEvent::KeyEnter:
            e.type = SDL_KEYDOWN;
            e.key.keysym.sym = kind == TestEvent::KeyF11 ? SDLK_F11 : SDLK_RETURN;
            e.key.keysym.mod = kind == TestEvent::KeyAltEnter ? KMOD_LALT : KMOD_NONE;
            break;
        case TestEvent::Close:
            e.type = SDL_QUIT;
            break;
    }
    // Goes straight to the handler instead of through SDL's queue, so the effects, including the
    // quit request of Close, are in place on return.
    HandleEvent(&e);
}

void Window::NotifyFocus(bool focused) {
    // Repeated reports of the same state are dropped, so listeners hear only real changes.
    if (focused_ == focused) return;
    focused_ = focused;
    // Losing focus asks for a pause, but regaining it does not take the request back.
    if (!focused) pauseRequested_ = true;
    // Copied for the same reason as the event listeners.
    auto listeners = focusListeners_;
    for (auto& [id, listener] : listeners)
        listener(focused);
}

int Window::AddEventListener(EventListener listener) {
    // Both kinds of listener draw from this one counter, so an id is never shared between the two
    // lists.
    int id = nextListenerId_++;
    eventListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Window::RemoveEventListener(int id) {
    // An unknown id removes nothing, so removing twice does no harm.
    std::erase_if(eventListeners_, [id](const auto& e) { return e.first == id; });
}

int Window::AddFocusListener(std::function<void(bool)> listener) {
    int id = nextListenerId_++;
    focusListeners_.emplace_back(id, std::move(listener));
    return id;
}

void Window::RemoveFocusListener(int id) {
    std::erase_if(focusListeners_, [id](const auto& e) { return e.first == id; });
}

void* Window::GetProcAddress(const char* name) const {
    // SDL expects a current context for this lookup; Create leaves the new window's context
    // current.
    return SDL_GL_GetProcAddress(name);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(impl_->window);
}

}
