/*
 * Adds no members of its own; everything comes from SingletonCore, instantiated with true.
 */
#pragma once
#include "core/Singleton.h"

template <typename T>
class SingletonFromResources : public singleton_detail::SingletonCore<T, true> {};
