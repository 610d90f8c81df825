#pragma once

#include "engine/base/Ref.h"

namespace engine {

// A double in an engine object; property-list reals and JSON reals read as this.
class Double final : public Ref {
public:
    // Autoreleased.
    static Double* create(double value);

    explicit Double(double value) : value_(value) {}

    double getValue() const { return value_; }

    void acceptVisitor(DataVisitor& visitor) override;

private:
    double value_;
};

} // namespace engine
