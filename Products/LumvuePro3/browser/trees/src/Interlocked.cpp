// The instances the trees, the view filter and the calendar use.
#include "BrowserTrees/Interlocked.h"

template class CInterlockedType<unsigned char>;
template class CInterlockedType<int>;
template class CInterlockedScalar<unsigned char>;
template class CInterlockedScalar<int>;
template class CWhenZero<unsigned char>;
template class CWhenZero<int>;
template class SharedBlockPtr<int>;
