#pragma once
// Debug text of a described record: its type, then each field and its value.
#include <string>

#include "engine/Reflect.h"
#include "engine/TypeName.h"

class VExt {
 public:
  template <typename T>
  static std::string DumpPropsFields(const T& obj) {
    std::string out = "Type: " + engine::SimpleTypeName<T>();
    if constexpr (engine::Described<T>) {
      const engine::TypeFields* fields = engine::DescribedFields<T>();
      engine::SaveContext ctx;
      for (const auto& f : fields->fields) {
        engine::Json j;
        f.write(&obj, j, ctx);
        out += "\n" + f.name + ": " + (j.is_string() ? j.get<std::string>() : j.dump());
      }
    }
    return out;
  }
};
