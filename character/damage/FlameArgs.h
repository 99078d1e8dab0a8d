#pragma once
// What a flammable's fire events carry: nothing yet, the object is the news.
struct FlameArgs {};
