# Sourced by the test runners: writes the configuration of a private session bus
# that listens in folder $1 and has no service directories, so that nothing is
# started on demand behind a test's back. Prints the configuration's path.
write_private_bus_config() {
  local folder=$1
  cat >"$folder/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$folder/run</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
  printf '%s\n' "$folder/bus.conf"
}
