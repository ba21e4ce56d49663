#pragma once

namespace leanline {

// A racer's ghost recorder: recording of the first lap begins at a time trial's
// line. To be implemented by the ghost vehicle (replay) when it arrives.
class RacerGhostRecorderSeam {
public:
    virtual ~RacerGhostRecorderSeam() = default;
    virtual void SetRecord(bool record) = 0;
};

}
