/*
 * Gives each kind of value a default visit that forwards to visitObject. The bodies need the full
 * class definitions, since a pointer converts to Ref* only once the compiler knows the class
 * derives from it.
 */
#include "engine/base/DataVisitor.h"

#include "engine/base/Array.h"
#include "engine/base/Bool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Double.h"
#include "engine/base/Float.h"
#include "engine/base/Integer.h"
#include "engine/base/String.h"

namespace engine {

void DataVisitor::visit(Bool* value) { visitObject(value); }
void DataVisitor::visit(Integer* value) { visitObject(value); }
void DataVisitor::visit(Float* value) { visitObject(value); }
void DataVisitor::visit(Double* value) { visitObject(value); }
void DataVisitor::visit(String* value) { visitObject(value); }
void DataVisitor::visit(Array* value) { visitObject(value); }
void DataVisitor::visit(Dictionary* value) { visitObject(value); }

} // namespace engine
