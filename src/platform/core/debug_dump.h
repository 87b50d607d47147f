// A readable dump of an object tree with each component's listed fields, for the log and for
// chasing bugs: "Tower [Tag] {Linker _power=3 _target->Muzzle}".
#pragma once

#include <string>

namespace ps {

class GameObject;
class Component;

std::string DumpFields(Component& component);
std::string DumpTree(GameObject& root);

}  // namespace ps
