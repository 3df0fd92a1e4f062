// Smoke check of the browser build's libraries, run under node: a coroutine
// through the header the game uses on both compilers, a Bullet world that
// drops a ball on the floor, one Dear ImGui frame, and SDL2 / SDL2_mixer
// linked in (node has no window or audio device, so they are only called
// where no device is needed). Exits non-zero on any wrong result.

#if __has_include(<coroutine>)
#include <coroutine>
namespace coro = std;
#else
#include <experimental/coroutine>
namespace coro = std::experimental;
#endif

#include <SDL.h>
#include <SDL_mixer.h>
#include <btBulletDynamicsCommon.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

static_assert(std::is_same_v<btScalar, float>, "Bullet must be single precision, like Debian's native `bullet`");

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

// A generator: the smallest coroutine that suspends and resumes.
struct Counter {
    struct promise_type {
        int value = 0;
        Counter get_return_object() { return Counter{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        coro::suspend_always yield_value(int v) noexcept {
            value = v;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
    using Handle = coro::coroutine_handle<promise_type>;

    explicit Counter(Handle h) : handle(h) {}
    // clang 14 wants the return object movable.
    Counter(Counter&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Counter& operator=(Counter&&) = delete;
    ~Counter() {
        if (handle) handle.destroy();
    }

    bool next() {
        handle.resume();
        return !handle.done();
    }
    int value() const { return handle.promise().value; }

    Handle handle;
};

Counter countTo(int n) {
    for (int i = 1; i <= n; ++i) co_yield i;
}

void coroutineCheck() {
    Counter c = countTo(3);
    int sum = 0;
    while (c.next()) sum += c.value();
    std::printf("coroutine: sum 1..3 = %d\n", sum);
    check(sum == 6, "coroutine sum");
}

void bulletCheck() {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));

    btStaticPlaneShape floorShape(btVector3(0, 1, 0), 0);
    btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
    world.addRigidBody(&floor);

    btSphereShape ballShape(0.5f);
    btVector3 inertia;
    ballShape.calculateLocalInertia(1, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)));
    btRigidBody ball(btRigidBody::btRigidBodyConstructionInfo(1, &motion, &ballShape, inertia));
    world.addRigidBody(&ball);

    // Fixed step, as the game does: 2 s at 120 Hz.
    for (int i = 0; i < 240; ++i) world.stepSimulation(1.0f / 120, 0, 1.0f / 120);

    const float y = ball.getWorldTransform().getOrigin().y();
    std::printf("bullet: ball resting at y = %.2f (radius 0.50)\n", y);
    check(std::fabs(y - 0.5f) < 0.05f, "ball rests on the floor");

    world.removeRigidBody(&ball);
    world.removeRigidBody(&floor);
}

void imguiCheck() {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(720, 1280);
    io.DeltaTime = 1.0f / 60;
    io.IniFilename = nullptr;

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    check(pixels != nullptr && w > 0 && h > 0, "font atlas built");

    // A new auto-sized window is measured on its first frame and drawn from the second.
    std::string name = "player";
    for (int frame = 0; frame < 2; ++frame) {
        ImGui::NewFrame();
        ImGui::Begin("smoke", nullptr, ImGuiWindowFlags_AlwaysAutoResize);
        ImGui::Text("hello from %s", "wasm");
        ImGui::InputText("name", &name);
        ImGui::End();
        ImGui::Render();
    }
    const ImDrawData* draw = ImGui::GetDrawData();
    std::printf("imgui %s: atlas %dx%d, %d vertices\n", ImGui::GetVersion(), w, h, draw->TotalVtxCount);
    check(draw->Valid && draw->TotalVtxCount > 0, "frame has geometry");
    ImGui::DestroyContext();
}

void sdlCheck() {
    SDL_version sdl;
    SDL_GetVersion(&sdl);
    const SDL_version* mix = Mix_Linked_Version();
    std::printf("sdl %d.%d.%d, sdl_mixer %d.%d.%d linked\n", sdl.major, sdl.minor, sdl.patch, mix->major,
                mix->minor, mix->patch);
    check(sdl.major == 2 && mix->major == 2, "SDL2 and SDL2_mixer versions");

    // Pull in what the game calls once it has a browser: audio device,
    // chunks from memory, window. Referencing them proves they link.
    volatile const void* linked[] = {
        reinterpret_cast<const void*>(&SDL_Init),           reinterpret_cast<const void*>(&SDL_CreateWindow),
        reinterpret_cast<const void*>(&SDL_GL_CreateContext), reinterpret_cast<const void*>(&Mix_OpenAudio),
        reinterpret_cast<const void*>(&Mix_QuickLoad_RAW),  reinterpret_cast<const void*>(&Mix_LoadWAV_RW),
        reinterpret_cast<const void*>(&Mix_PlayChannelTimed), reinterpret_cast<const void*>(&SDL_NumJoysticks),
    };
    for (auto p : linked) check(p != nullptr, "SDL symbol linked");
}

} // namespace

int main(int, char**) {
    coroutineCheck();
    bulletCheck();
    imguiCheck();
    sdlCheck();
    std::printf("%s\n", failures == 0 ? "web smoke: ok" : "web smoke: FAILED");
    return failures == 0 ? 0 : 1;
}
