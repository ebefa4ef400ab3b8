#!/bin/bash
# Idle cost of the application waiting for a JACK server (a stored setup
# naming JACK, no server) against the same binary with nothing chosen, in
# alternating rounds. docs/performance.md, 3.
B=$(cd "${1:?usage: jack_wait_idle.sh <test build dir>}" && pwd)
Xvfb :77 -screen 0 1280x800x24 -noreset > /dev/null 2>&1 &
XP=$!
sleep 1
measure() {
  mode=$1
  H=$(mktemp -d); S=$(mktemp -d); mkdir -p $H/.SorvenaX
  ln -s $B/synth-artefacts/VST/SorvenaX.so $S/SorvenaX.so
  if [ $mode = waiting ]; then
    cat > $H/.SorvenaX/SorvenaX.settings <<XML
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup" val="&lt;DEVICESETUP deviceType=&quot;JACK&quot; audioOutputDeviceName=&quot;system&quot; audioInputDeviceName=&quot;&quot; audioDeviceRate=&quot;44100.0&quot; audioDeviceOutChans=&quot;11&quot;/&gt;"/>
</PROPERTIES>
XML
  fi
  DISPLAY=:77 HOME=$H SORVENAX_TEST_SYNTH_DIR=$S/ SORVENAX_TEST_VST3_DIR=$S/vst3/ JACK_DEFAULT_SERVER=nobody-here-$$ JACK_NO_START_SERVER=1 $B/tests/support/SorvenaX_under_test > $H/out.log 2>&1 &
  P=$!
  sleep 6
  t0=$(awk '{print $14+$15}' /proc/$P/stat); c0=$(cat /proc/$P/task/*/status | awk '/ctxt_switches/{s+=$2} END{print s}'); th0=$(ls /proc/$P/task | wc -l); r0=$(awk '/VmRSS/{print $2}' /proc/$P/status)
  sleep 25
  t1=$(awk '{print $14+$15}' /proc/$P/stat); c1=$(cat /proc/$P/task/*/status | awk '/ctxt_switches/{s+=$2} END{print s}'); th1=$(ls /proc/$P/task | wc -l); r1=$(awk '/VmRSS/{print $2}' /proc/$P/status)
  echo "$mode cpu_pct=$(echo "scale=3; ($t1-$t0)/25" | bc) wakeups_per_s=$(echo "scale=1; ($c1-$c0)/25" | bc) threads=$th0/$th1 rss_kb=$r0/$r1 lines=$(grep -c 'not available' $H/out.log)"
  kill $P; wait $P 2>/dev/null
  rm -rf $H $S
}
for r in 1 2 3; do measure waiting; measure quiet; done
kill $XP
