#pragma once

// Told when the weather title view is tapped once.
class WeatherTitleViewTapProtocol {
public:
    virtual ~WeatherTitleViewTapProtocol() = default;
    virtual void WeatherTitleViewDidTap() = 0;
};
