# Starts a private PulseAudio server for the tests that need a real audio system, and sets PULSE_SERVER.
# Sourced by test.sh. The server has:
#  - the null sink "null" as the output device (it plays nothing but keeps real time);
#  - the input "lingobird_sine", a steady 440 Hz tone: module-sine plays into a second null sink and a
#    remap source turns that sink's monitor into an ordinary input (Qt lists no monitors). PulseAudio's own
#    module-sine-source is not used: it hands its data over in two-second bursts, so a one-second
#    recording from it comes back empty, unlike a real microphone.
# On success LB_AUDIO_SERVER_STARTED=1 is exported: the audio-device tests then fail, rather than skip,
# when they cannot reach the devices.
lb_start_audio_server() {
    if ! command -v pulseaudio >/dev/null || ! command -v pactl >/dev/null; then
        echo "audio tests: pulseaudio (or pactl) is not installed; they will be skipped" >&2
        return 1
    fi
    # One server per checkout, so test runs in two checkouts never share (or stop) each other's server.
    local checkout
    checkout=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd | md5sum | cut -c1-8)
    local runtime="${LB_PULSE_RUNTIME:-/tmp/lingobird-pulse-$(id -u)-$checkout}"
    mkdir -p "$runtime"
    chmod 700 "$runtime"
    export XDG_RUNTIME_DIR="$runtime"
    export PULSE_RUNTIME_PATH="$runtime/pulse"
    export PULSE_SERVER="unix:$runtime/pulse/native"
    if ! pactl info >/dev/null 2>&1; then
        local args=(-D --exit-idle-time=-1 -n --disallow-exit
            "--load=module-null-sink sink_name=null"
            "--load=module-native-protocol-unix auth-anonymous=1 socket=$runtime/pulse/native")
        [[ $(id -u) -eq 0 ]] && args+=(--system=false)
        pulseaudio "${args[@]}" >/dev/null 2>&1 || true
        local _
        for _ in $(seq 1 50); do
            pactl info >/dev/null 2>&1 && break
            sleep 0.1
        done
        if ! pactl info >/dev/null 2>&1; then
            echo "audio tests: the PulseAudio server did not start; they will be skipped" >&2
            return 1
        fi
    fi
    # A server started earlier (by an older version of this script) may lack the tone input: add it.
    if ! pactl list short sources | grep -q $'\tlingobird_sine\t'; then
        pactl load-module module-null-sink sink_name=lingobird_tone >/dev/null &&
            pactl load-module module-sine sink=lingobird_tone frequency=440 >/dev/null &&
            pactl load-module module-remap-source master=lingobird_tone.monitor source_name=lingobird_sine \
                source_properties=device.description=Sine_440_Hz >/dev/null || {
            echo "audio tests: the 440 Hz test input could not be set up; they will be skipped" >&2
            return 1
        }
    fi
    pactl set-default-sink null && pactl set-default-source lingobird_sine || return 1
    export LB_AUDIO_SERVER_STARTED=1
    return 0
}
