/*
 * Carries the force for run-start subscribers, 0 unless set.
 */
#pragma once
struct RunStartEventParams {
  float runForce = 0;
};
