// placeholder: the access queue lands with the request layer
#include "com_queue.h"

std::atomic<TcomIO*> comQueue{nullptr};
std::recursive_mutex ComLock;

void progressStep(int) {}
