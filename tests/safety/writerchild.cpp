// The writer process of killWriterInMidBatch on Windows (see generations.h).
#include "generations.h"

#ifdef _WIN32
TERRAGEST_GENERATION_WRITER_CHILD()
#endif
