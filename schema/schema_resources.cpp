// The migrations live in the resources of this library (see CMakeLists.txt).
namespace LodrinSchema {
int resourceAnchor() { return 0; }
} // namespace LodrinSchema
