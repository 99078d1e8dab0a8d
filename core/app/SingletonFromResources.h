/*
 * Names the SingletonCore variant whose second template argument is true.
 */
#pragma once
#include "core/app/Singleton.h"

template <typename T>
class SingletonFromResources : public singleton_detail::SingletonCore<T, true> {};
