#pragma once

namespace engine {

class Ref;
class Bool;
class Integer;
class Float;
class Double;
class String;
class Array;
class Dictionary;

// Walks a tree of boxed values and containers by type without a chain of
// casts. `Ref::acceptVisitor` picks the overload; every overload falls back
// to `visitObject`, so a visitor only overrides the kinds it cares about.
class DataVisitor {
public:
    virtual ~DataVisitor() = default;

    virtual void visitObject(Ref* object) = 0;
    virtual void visit(Bool* value);
    virtual void visit(Integer* value);
    virtual void visit(Float* value);
    virtual void visit(Double* value);
    virtual void visit(String* value);
    virtual void visit(Array* value);
    virtual void visit(Dictionary* value);
};

} // namespace engine
