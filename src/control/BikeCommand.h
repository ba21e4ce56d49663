#pragma once

namespace leanline {

// The three analogue inputs a driver writes into a motorbike: throttle 0 to 1,
// brake 0 to 1, steering -1 (left) to +1 (right).
struct BikeCommand {
    float motor = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
};

}
