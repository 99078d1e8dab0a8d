#include "core/app/Singleton.h"

namespace singleton_detail {
void PauseEditor() {
  // Released builds have no development environment to pause.
}
}  // namespace singleton_detail
