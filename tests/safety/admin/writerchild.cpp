// The writer process of the tests that save while another process writes (see generations.h).
#include "generations.h"

TERRAGEST_GENERATION_WRITER_CHILD()
