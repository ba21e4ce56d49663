#pragma once

#include <functional>

namespace leanline {

// The store's review prompt, asked for after a race's finish. It is no scene
// object: the subsystem that owns the prompt sets `askForReview` when it
// registers; unset, nobody is asked.
struct RaceReviewSeam {
    static inline std::function<void()> askForReview;
};

}
