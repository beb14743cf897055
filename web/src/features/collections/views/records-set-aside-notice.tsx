import { TriangleAlertIcon } from "lucide-react";
import { useTranslate } from "../outside";

/**
 * Says, once above the records, that some records of the collection could not be read back by the service and
 * were kept aside by it: the records shown are the rest, and getting those back is for whoever runs the service.
 */
export function RecordsSetAsideNotice({ count }: { count: number }) {
  const tr = useTranslate();
  if (count <= 0) return null;
  return (
    <p role="status" data-records-set-aside="" className="flex items-start gap-2 text-sm text-amber-700 dark:text-amber-400">
      <TriangleAlertIcon className="mt-0.5 size-4 shrink-0" aria-hidden />
      <span>
        {count === 1
          ? tr("1 registro desta coleção não pôde ser lido e foi guardado à parte. Quem administra o serviço pode recuperá-lo.")
          : tr(
              "{{value1}} registros desta coleção não puderam ser lidos e foram guardados à parte. Quem administra o serviço pode recuperá-los.",
              { value1: count },
            )}
      </span>
    </p>
  );
}
