#pragma once

// The interface orientations the app's rotation rules speak of, with their usual numbers.
enum class InterfaceOrientation {
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

// Masks for "supported orientations" answers.
namespace InterfaceOrientationMask {
constexpr int Portrait = 1 << 1;
constexpr int PortraitUpsideDown = 1 << 2;
constexpr int LandscapeRight = 1 << 3;
constexpr int LandscapeLeft = 1 << 4;
constexpr int Landscape = LandscapeLeft | LandscapeRight;
constexpr int All = Portrait | PortraitUpsideDown | Landscape;
constexpr int AllButUpsideDown = Portrait | Landscape;
} // namespace InterfaceOrientationMask

inline bool isLandscapeOrientation(InterfaceOrientation o)
{
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}
